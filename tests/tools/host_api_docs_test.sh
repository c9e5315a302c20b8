#!/usr/bin/env bash
# Every public member of the host API has a doc comment, and quorvel-pack docs writes the reference
# from them: compiles the API's sources as the build does, with the missing-comment warning as an
# error, then writes the reference, looks for a few members in it, and compares it with the copy in
# docs/ that the README links.
# usage: host_api_docs_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! out=$(mcs -nologo -target:library -unsafe -warn:4 -warnaserror+:CS1591 -doc:"$work/api.xml" -out:"$work/api.dll" \
             "$source_dir"/src/host_api/api/*.cs 2>&1); then
  echo "$out" | grep CS1591 || echo "$out"
  echo "host_api_docs_test: $(echo "$out" | grep -c CS1591) public members of the host API have no doc comment"
  exit 1
fi
"$build/tools/quorvel-pack" docs -o "$work/reference.md"
for wanted in '## HttpFailure' '- `CreateRequest(HttpMethod, String, Action<String>, Action<HttpFailure>)`: ' '## SpeechResult'; do
  grep -qF -- "$wanted" "$work/reference.md" || { echo "host_api_docs_test: the reference lacks: $wanted"; exit 1; }
done
if grep -n '`: *$' "$work/reference.md"; then echo "host_api_docs_test: members without a text"; exit 1; fi
# The reference the README links is the one the sources make.
if ! diff -u "$source_dir/docs/host-api.md" "$work/reference.md" >"$work/diff"; then
  head -40 "$work/diff"
  echo "host_api_docs_test: docs/host-api.md is stale; write it again with: build/tools/quorvel-pack docs -o docs/host-api.md"
  exit 1
fi
echo "host_api_docs_test: ok"
