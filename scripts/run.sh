#!/usr/bin/env bash
# Builds everything and starts the desktop program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
if [ -x "$root/build/shell/tallymaker" ]; then
  exec "$root/build/shell/tallymaker"
fi
exec "$root/build/cli/tallymaker-cli" --help
