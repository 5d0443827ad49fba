#!/usr/bin/env bash
# Fails when a C++ source of the project is not in the project's one style (.clang-format).
# Fix with: bash scripts/check-format.sh --fix (or clang-format -i <file>)
# Only C++ sources (.cpp, .h) are checked or fixed: clang-format takes any text it is given for C++ and would
# mangle a CMakeLists.txt, a script or a language file beyond use.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t sources < <(find core zsound players library scheduler shell keyhook plugins tests bench \
    \( -name '*.cpp' -o -name '*.h' \))
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
else
  clang-format --dry-run --Werror "${sources[@]}"
fi
