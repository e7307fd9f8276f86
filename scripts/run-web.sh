#!/usr/bin/env bash
# Builds the browser edition (installing its packages) and serves it on
# http://127.0.0.1:8080 for a try; Ctrl-C ends it. The microphone works on
# this address (localhost is a secure context); for a phone, see README.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --workflow --preset web
exec node web/serve.mjs --port "${CORVANE_WEB_PORT:-8080}" build/web
