#!/usr/bin/env bash
# Fails when a C++ file tracked by git differs from what clang-format makes of
# it with the root .clang-format. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (tools/setup.sh installs it)" >&2
  exit 1
fi
drift=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run 2>&1 | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u || true)
if [ -n "$drift" ]; then
  echo "check-format: these files are not formatted with the root .clang-format:" >&2
  echo "$drift" | sed 's/^/  /' >&2
  exit 1
fi
