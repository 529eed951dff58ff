#!/usr/bin/env bash
# Checks a program's manual page (and bash completion, when given) against its
# --help: every option the usage text lists must be described in the page and
# offered by the completion, and neither may name a long option the usage
# text does not list.
#   check-cli-docs.sh PROGRAM MANPAGE [COMPLETION]
set -euo pipefail
program=$1 manpage=$2 completion=${3:-}
name=$(basename "$program")
failed=0
fail() { echo "$name: $*" >&2; failed=1; }

# The option lines of the usage text: "  -l, --level N    text" gives -l and
# --level; continuation lines do not begin with a dash.
help=$("$program" --help)
mapfile -t listed < <(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//; s/ {2,}.*$//' |
  grep -oE -- '--?[a-z][a-z-]*' | sort -u)
[ ${#listed[@]} -gt 0 ] || fail "no options found in --help"

# The page as a reader sees it, without hyphenation or line breaks in words.
page=$(groff -man -Tascii -rHY=0 -rLL=250n -P-cbou "$manpage" 2>&1)
has_word() { grep -qE -- "(^|[^a-z-])$1([^a-z-]|\$)" <<<"$2"; }
for option in "${listed[@]}"; do
  has_word "$option" "$page" || fail "the manual page does not describe $option"
done
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$page" | sort -u); do
  printf '%s\n' "${listed[@]}" | grep -qxF -- "$option" ||
    fail "the manual page names $option, which --help does not list"
done

if [ -n "$completion" ]; then
  # What the completion offers after a lone dash.
  # shellcheck disable=SC1090
  source "$completion"
  function=$(complete -p "$name" | sed -E 's/.* -F ([^ ]+) .*/\1/')
  COMP_WORDS=("$name" -)
  COMP_CWORD=1
  COMPREPLY=()
  "$function"
  offered=$(printf '%s\n' "${COMPREPLY[@]}")
  for option in "${listed[@]}"; do
    grep -qxF -- "$option" <<<"$offered" || fail "the completion does not offer $option"
  done
  while read -r option; do
    [ "$option" = "--" ] && continue
    printf '%s\n' "${listed[@]}" | grep -qxF -- "$option" ||
      fail "the completion offers $option, which --help does not list"
  done <<<"$offered"
fi
exit $failed
