// The report's charts, drawn by Vega-Lite from the data the page carries (#trial-data). Each
// chart goes into its place (#chart-...) when the page has one; the page notes on <body> how
// many it has and how many were drawn, and any error (window.onerror) shows on the page.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('trial-data').textContent);
  var order = data.order;
  var passColours = {domain: [true, false], range: ['#2b8a3e', '#d9480f']};
  var passLegend = {title: 'run', labelExpr: "datum.label == 'true' ? 'passed' : 'failed'"};
  var font = {
    axis: {labelFontSize: 13, titleFontSize: 14},
    legend: {labelFontSize: 13, titleFontSize: 14},
    view: {stroke: null}
  };

  var charts = {
    'chart-success': {
      data: {values: data.success},
      width: 560,
      height: {step: 30},
      encoding: {
        y: {field: 'interaction', type: 'nominal', sort: order, title: null}
      },
      layer: [
        {
          mark: {type: 'rule', strokeWidth: 3, color: '#4263eb'},
          encoding: {
            x: {field: 'low', type: 'quantitative', scale: {domain: [0, 100]},
                title: 'success rate (%), with its 95 % interval'},
            x2: {field: 'high'}
          }
        },
        {
          mark: {type: 'point', filled: true, size: 110, color: '#1b1b1b'},
          encoding: {
            x: {field: 'rate', type: 'quantitative'},
            tooltip: [
              {field: 'interaction'}, {field: 'successes'}, {field: 'runs'},
              {field: 'rate', format: '.1f', title: 'success %'},
              {field: 'low', format: '.1f', title: 'interval from %'},
              {field: 'high', format: '.1f', title: 'interval to %'}
            ]
          }
        },
        {
          mark: {type: 'text', align: 'left', dx: 10, dy: -10, fontSize: 12},
          encoding: {
            x: {field: 'rate', type: 'quantitative'},
            text: {field: 'rate', type: 'quantitative', format: '.0f'}
          }
        }
      ]
    },
    'chart-grasp': {
      data: {values: data.grasp},
      width: 560,
      height: {step: 34},
      encoding: {
        y: {field: 'interaction', type: 'nominal', sort: order, title: null}
      },
      layer: [
        {
          mark: {type: 'boxplot', extent: 'min-max', size: 18, opacity: 0.35, color: '#4263eb'},
          encoding: {x: {field: 'seconds', type: 'quantitative', title: 'grasp time (s)'}}
        },
        {
          mark: {type: 'point', filled: true, size: 40, opacity: 0.8},
          encoding: {
            x: {field: 'seconds', type: 'quantitative'},
            color: {field: 'passed', type: 'nominal', scale: passColours, legend: passLegend},
            tooltip: [{field: 'interaction'}, {field: 'run'},
                      {field: 'seconds', format: '.3f'}, {field: 'passed'}]
          }
        }
      ]
    },
    'chart-landing': {
      data: {values: data.landing},
      width: 420,
      height: 420,
      layer: [
        {
          mark: {type: 'point', filled: true, size: 70, opacity: 0.85},
          encoding: {
            x: {field: 'across_cm', type: 'quantitative',
                title: 'across the throw (cm)'},
            y: {field: 'along_cm', type: 'quantitative',
                title: 'along the throw (cm, beyond positive)'},
            color: {field: 'passed', type: 'nominal', scale: passColours, legend: passLegend},
            tooltip: [{field: 'run'}, {field: 'seed'},
                      {field: 'error_percent', format: '.1f', title: 'error % of distance'},
                      {field: 'distance_m', format: '.2f', title: 'reference distance (m)'},
                      {field: 'along_cm', format: '.1f'}, {field: 'across_cm', format: '.1f'}]
          }
        },
        {
          data: {values: [{x: 0, y: 0}]},
          mark: {type: 'point', shape: 'cross', size: 260, color: '#1b1b1b', filled: true},
          encoding: {
            x: {field: 'x', type: 'quantitative'},
            y: {field: 'y', type: 'quantitative'}
          }
        }
      ]
    },
    'chart-reasons': {
      data: {values: data.reasons},
      width: 420,
      height: {step: 26},
      mark: {type: 'bar'},
      encoding: {
        y: {field: 'reason', type: 'nominal', sort: '-x', title: null,
            axis: {labelLimit: 520}},
        x: {field: 'count', type: 'quantitative', title: 'failed runs', axis: {tickMinStep: 1}},
        color: {field: 'interaction', type: 'nominal', sort: order,
                legend: {title: 'interaction'}},
        tooltip: [{field: 'interaction'}, {field: 'reason'}, {field: 'count'}]
      }
    }
  };

  var places = Array.prototype.slice.call(document.querySelectorAll('div.chart'));
  document.body.dataset.chartsExpected = String(places.length);
  document.body.dataset.chartsRendered = '0';
  var drawn = 0;
  var done = places.map(function (place) {
    var chart = charts[place.id];
    if (!chart) return Promise.reject(new Error('no chart named ' + place.id));
    chart.config = font;
    // No action menu: its links lead off the page.
    return vegaEmbed(place, chart, {renderer: 'svg', actions: false, mode: 'vega-lite'})
      .then(function () {
        drawn += 1;
        document.body.dataset.chartsRendered = String(drawn);
      });
  });
  Promise.all(done).then(function () {
    document.body.dataset.chartsDone = 'true';
  }, function (e) {
    showPageError(e && e.message ? e.message : e);
  });
})();
