#!/usr/bin/env bash
# Refreshes the vendored chart libraries from npm at the versions package.json pins (exact
# versions; package-lock.json records the whole tree with its checksums): their minified browser
# builds, their licences and the licences of what the builds bundle. Edit the versions in
# package.json, run this, look at the diff, build, and run the report's browser test.
#
# third_party/vega/refresh.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kova_vega.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$here/package.json" "$work/"
[ -f "$here/package-lock.json" ] && cp "$here/package-lock.json" "$work/"
cd "$work"
# No registry address in the lock file: it names packages, versions and checksums only.
npm install --no-audit --no-fund --ignore-scripts --omit-lockfile-registry-resolved >/dev/null
cp package-lock.json "$here/"
cp node_modules/vega/build/vega.min.js node_modules/vega-lite/build/vega-lite.min.js \
  node_modules/vega-embed/build/vega-embed.min.js "$here/"
# The page loads nothing: no pointer to a source map beside the file. The libraries' error texts
# call a chart's JSON its "specification"; here it is its "chart definition", as the page and the
# program name it (only error texts hold the word).
for f in vega.min.js vega-lite.min.js vega-embed.min.js; do
  sed -i -e '/^\/\/# sourceMappingURL=/d' -e 's/specification/chart definition/g' "$here/$f"
done
for p in vega vega-lite vega-embed; do
  cp "node_modules/$p/LICENSE" "$here/LICENSE.$p"
done
# Every package of the tree with its version and licence (the builds bundle the browser parts:
# the vega-* and d3-* modules and a few small helpers).
npm ls --all --omit=dev --parseable --long |
  awk -F: 'NR > 1 { print $2 }' | sort -u |
  while read -r package; do
    name="${package%@*}"
    license="$(node -p "require('./node_modules/$name/package.json').license || 'unknown'")"
    echo "$package $license"
  done >"$here/PACKAGES.txt"
# The program embeds each file in a raw string literal, which must not hold its delimiter.
for f in vega.min.js vega-lite.min.js vega-embed.min.js; do
  if grep -q ')kova_embed"' "$here/$f"; then
    echo "refresh: $f holds the embedding's delimiter; change it in cmake/EmbedText.cmake" >&2
    exit 1
  fi
done
echo "refresh: $(cd "$here" && ls ./*.min.js | tr '\n' ' ')from $(tr -d '\n ' <"$here/package.json" | grep -o '"dependencies":{[^}]*}')"
