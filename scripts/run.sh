#!/usr/bin/env bash
# Builds Corvane on a fresh Debian 12 machine (installing its packages) and
# starts the tuner window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target corvane
exec ./build/default/ui/corvane
