#!/usr/bin/env bash
# Follows the README's "Writing a hot-fix" steps exactly: the commands of its marked block, run in
# an empty folder where build/ is this build. The author's own log line must reach the screen.
# usage: readme_hot_fix_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
steps=$(sed -n '/<!-- hot-fix steps -->/,/<!-- end of hot-fix steps -->/p' "$source_dir/README.md" | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
[ -n "$steps" ] || { echo "readme_hot_fix_test: no marked steps in README.md"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
cd "$work"
echo "$steps"
out=$(bash -euo pipefail -c "$steps" </dev/null 2>&1) || { echo "$out"; echo "readme_hot_fix_test: a step failed"; exit 1; }
echo "$out" | grep -v '^\[Log\] LogDownload'
grep -q "我的第一行日志" <<<"$out" || { echo "readme_hot_fix_test: the author's line did not reach the screen"; exit 1; }
echo "readme_hot_fix_test: ok"
