#!/usr/bin/env bash
# Follows the README's "The lesson studio" steps exactly: the commands of its marked block, run in
# an empty folder where build/ is this build. The lesson's HTTP answer must reach the screen, the
# exception its file and line, and the save under --watch the new build in the same shell.
# usage: readme_studio_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
steps=$(sed -n '/<!-- studio steps -->/,/<!-- end of studio steps -->/p' "$source_dir/README.md" | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
[ -n "$steps" ] || { echo "readme_studio_test: no marked steps in README.md"; exit 1; }
# A leak-checked build cannot judge the window (Mesa's driver memory reads as leaks).
if grep -q '^QUORVEL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then echo "readme_studio_test: skipped in a sanitized build"; exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
cd "$work"
out=$(bash -euo pipefail -c "$steps" </dev/null 2>&1) || { echo "$out"; echo "readme_studio_test: a step failed"; exit 1; }
echo "$out" | grep -v '^\[Log\] LogDownload'
expect() { grep -qF -- "$1" <<<"$out" || { echo "readme_studio_test: missing from the output: $1"; exit 1; }; }
expect '词语：{"words":["移步换景","借景","框景"]}'
expect "at SharedLibary.ClientApp.Show (System.Int32 index)"
expect "$work/garden/ClientApp.cs:46"
expect "exit 1: the lesson did not start"
expect "reloading in place"
expect "loaded in place"
for picture in garden.png error.png watch.png; do
  [ -s "$picture" ] || { echo "readme_studio_test: no $picture"; exit 1; }
done
echo "readme_studio_test: ok"
