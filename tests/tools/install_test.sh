#!/usr/bin/env bash
# After cmake --install, the shell run without --data finds its package, its host API and starts
# the packaged application (no server answers: nothing to update).
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
export XDG_DATA_HOME="$prefix/home"
# The package's apiUrl names the development server's port, where a server may well run on this
# machine: point it at a port that was just free, so nothing answers and nothing is offered.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
config="$prefix/usr/share/quorvel/Quorvel/Config/game.json"
sed -i "s|http://127.0.0.1:8360|http://127.0.0.1:$port|" "$config"
grep -q "127.0.0.1:$port" "$config" || { echo "install_test: the package names no API address to replace"; exit 1; }
out=$("$prefix/usr/bin/quorvel" --exit-after 0 --no-color </dev/null 2>&1) || { echo "$out"; echo "install_test: the installed shell failed"; exit 1; }
grep -q "已进入应用" <<<"$out" || { echo "$out"; echo "install_test: no hand-over"; exit 1; }
for module in preview webview speech; do
  [ -f "$prefix/usr/lib/quorvel/quorvel-$module.so" ] || { echo "install_test: no quorvel-$module.so in lib/quorvel"; exit 1; }
done
[ -f "$prefix/usr/bin/java/quorvel-android-host.jar" ] && [ -x "$prefix/usr/bin/quorvel-devserver" ] && [ -x "$prefix/usr/bin/quorvel-pack" ] && [ -f "$prefix/usr/share/quorvel-server/updates.json" ]
echo "install_test: ok"
