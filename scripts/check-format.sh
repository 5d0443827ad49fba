#!/usr/bin/env bash
# Fails when a C++ source of the project is not in the project's one style (.clang-format).
# Fix with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t sources < <(find core players library scheduler shell keyhook tests bench -name '*.cpp' -o -name '*.h')
fi
clang-format --dry-run --Werror "${sources[@]}"
