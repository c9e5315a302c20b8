#!/usr/bin/env bash
# The build's check of QUORVEL_CONTENT_PUBLIC_KEY takes real keys and refuses others without
# printing them, a Release build without a key says so loudly, and this build tree was configured
# with a real key (the one its shell is built with).
# usage: content_key_check_test.sh SOURCE_DIR BUILD_DIR BUILD_TYPE
set -uo pipefail
src=$1
build=$2
build_type=${3:-}
fail() { echo "content_key_check_test: $*"; exit 1; }
check() {  # KEY BUILD_TYPE -> output, exit code in $code
  out=$(cmake -DKEY="$1" -DBUILD_TYPE="$2" -P "$src/cmake/ContentKey.cmake" 2>&1)
  code=$?
}
real=$(openssl rand -hex 32)
for key in "$real" "${real^^}" ""; do
  check "$key" Debug
  [ $code -eq 0 ] || fail "a valid key was refused ($key): $out"
  grep -q "UNSIGNED" <<<"$out" && fail "a development build warned: $out"
done
for key in "${real:0:63}" "${real}0" "${real:0:63}g" " $real" "$real$real"; do
  check "$key" Debug
  [ $code -ne 0 ] || fail "a malformed key was accepted: '$key'"
  grep -q "must be 64 hex digits" <<<"$out" || fail "no reason given: $out"
  grep -qF "${key:0:40}" <<<"$out" && fail "the key was printed: $out"
done
check "" Release
[ $code -eq 0 ] && grep -q "UNSIGNED RELEASE BUILD" <<<"$out" || fail "an unsigned Release build did not warn: $out"
check "$real" Release
grep -q "UNSIGNED" <<<"$out" && fail "a signed Release build warned: $out"
# An unsigned Release build (it warned) is the one tree allowed to carry no key.
if [ "$build_type" != Release ] || grep -Eq '"[0-9a-fA-F]+"' "$build/generated/content_key_values.h"; then
  grep -Eq '"[0-9a-fA-F]{64}"' "$build/generated/content_key_values.h" || fail "this build was configured without a real key"
fi
echo "content_key_check_test: ok"
