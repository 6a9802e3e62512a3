# The trials report as a user opens it: kova_app trials --report played in one process, in
# worker processes and in shards merged gives the same page byte for byte; that page, opened from
# disk in headless Chromium with every network request sent nowhere, draws each of its charts
# with no script error, shows the pictures of its failed runs (when the viewer is built), and
# leaves a screenshot (OUT/report.png) to look at.
#
# cmake -DAPP=<kova_app> -DOUT=<folder> -DVIEWER=<ON|OFF> -P trials_report_browser.cmake
find_program(CHROMIUM NAMES chromium chromium-browser)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# A few runs per interaction at a jitter and grasp rules at which some fail.
set(_trial --quiet --runs 3 --seed 1 --jitter 2 --grasp as-written --data-dir ${OUT}/data)
function(play)
  execute_process(COMMAND ${APP} ${ARGN} RESULT_VARIABLE _status OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err)
  if(NOT _status MATCHES "^[01]$")
    message(FATAL_ERROR "kova_app ${ARGN} ended with ${_status}:\n${_out}\n${_err}")
  endif()
  set(played "${_out}" PARENT_SCOPE)
endfunction()

play(trials ${_trial} --jobs 1 --report ${OUT}/one)
set(_one_out "${played}")
play(trials ${_trial} --jobs 3 --report ${OUT}/jobs)
play(trials ${_trial} --jobs 2 --shard 1/2 --json ${OUT}/shard1.json)
play(trials ${_trial} --jobs 2 --shard 2/2 --json ${OUT}/shard2.json)
play(trials-merge ${OUT}/shard2.json ${OUT}/shard1.json --json ${OUT}/merged.json
     --report ${OUT}/merged --data-dir ${OUT}/data)
file(SHA256 ${OUT}/one/index.html _one)
foreach(_other jobs merged)
  file(SHA256 ${OUT}/${_other}/index.html _sum)
  if(NOT _sum STREQUAL _one)
    message(FATAL_ERROR "the page of --report with ${_other} differs from the one of --jobs 1")
  endif()
endforeach()
if(NOT _one_out MATCHES "report: [^\n]*index.html \\(([0-9]+) failed runs pictured")
  message(FATAL_ERROR "kova_app trials --report said no report:\n${_one_out}")
endif()
set(_pictured ${CMAKE_MATCH_1})

if(NOT CHROMIUM)
  message("browser test skipped: chromium not found (scripts/setup.sh browser installs it)")
  return()
endif()
# Headless, no GPU; a proxy that does not exist, so that anything fetched from elsewhere fails.
set(_browser ${CHROMIUM} --headless --no-sandbox --disable-gpu --no-first-run
             --user-data-dir=${OUT}/profile --proxy-server=127.0.0.1:9
             --proxy-bypass-list=<-loopback> --virtual-time-budget=30000)
execute_process(COMMAND ${_browser} --dump-dom file://${OUT}/one/index.html
                RESULT_VARIABLE _status OUTPUT_VARIABLE _dom ERROR_VARIABLE _err)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "chromium --dump-dom ended with ${_status}:\n${_err}")
endif()
file(WRITE ${OUT}/dom.html "${_dom}")

function(count what pattern)
  string(REGEX MATCHALL "${pattern}" _all "${_dom}")
  list(LENGTH _all _n)
  set(${what} ${_n} PARENT_SCOPE)
endfunction()
if(_dom MATCHES "<pre class=\"js-error\">([^<]*)")
  message(FATAL_ERROR "the page reported a script error: ${CMAKE_MATCH_1}")
endif()
if(NOT _dom MATCHES "data-charts-done=\"true\"")
  message(FATAL_ERROR "the charts did not finish drawing (see ${OUT}/dom.html)")
endif()
string(REGEX MATCH "data-charts-expected=\"([0-9]+)\"" _ "${_dom}")
set(_expected ${CMAKE_MATCH_1})
string(REGEX MATCH "data-charts-rendered=\"([0-9]+)\"" _ "${_dom}")
set(_rendered ${CMAKE_MATCH_1})
count(_places "<div class=\"chart[^\"]*\" id=\"chart-")
count(_views "<svg [^>]*class=\"marks\"")
count(_marks "role=\"graphics-symbol\"")
# Success rate, grasp times, landings and failure reasons: this trial has something for each.
if(NOT _expected EQUAL 4 OR NOT _rendered EQUAL 4 OR NOT _places EQUAL 4 OR NOT _views EQUAL 4)
  message(FATAL_ERROR "charts: ${_places} places, ${_expected} expected, ${_rendered} drawn, "
                      "${_views} drawn views; 4 each wanted (see ${OUT}/dom.html)")
endif()
if(_marks LESS 20)
  message(FATAL_ERROR "the charts drew only ${_marks} marks (see ${OUT}/dom.html)")
endif()
# (no semicolon in a pattern: each match becomes an item of a CMake list)
count(_pictures "<img [^>]*src=\"data:image/jpeg")
if(VIEWER)
  if(_pictured LESS 1 OR NOT _pictures EQUAL _pictured)
    message(FATAL_ERROR "${_pictures} pictures on the page, ${_pictured} failed runs pictured")
  endif()
elseif(NOT _dom MATCHES "Pictures are not available" OR NOT _pictures EQUAL 0)
  message(FATAL_ERROR "a build without the viewer must say the pictures are not available")
endif()

execute_process(COMMAND ${_browser} --window-size=1280,2400 --screenshot=${OUT}/report.png
                        file://${OUT}/one/index.html
                RESULT_VARIABLE _status OUTPUT_QUIET ERROR_QUIET)
file(SIZE ${OUT}/report.png _size)
if(NOT _status EQUAL 0 OR _size LESS 50000)
  message(FATAL_ERROR "chromium --screenshot ended with ${_status}, ${_size} bytes")
endif()
message("the page drew ${_rendered} charts (${_marks} marks) and ${_pictures} pictures: "
        "${OUT}/report.png")
