#!/usr/bin/env bash
# Prints, one a line and sorted, what the completion file offers for the command line given
# as the second argument, the cursor at its end, as bash asks it when Tab is pressed: the words
# split at blanks and, as bash's COMP_WORDBREAKS does, at ":" and "=".
# Arguments: the completion file, the command line, and "quoted" to print each candidate as
# printf's %q quotes it (a line end in a name as $'\n').
set -u
source "$1"
line=$2
read -ra blank_separated <<<"$line"
COMP_WORDS=()
for part in "${blank_separated[@]}"; do
  while [[ $part =~ ^([^:=]*)([:=])(.*)$ ]]; do
    [[ -n ${BASH_REMATCH[1]} ]] && COMP_WORDS+=("${BASH_REMATCH[1]}")
    COMP_WORDS+=("${BASH_REMATCH[2]}")
    part=${BASH_REMATCH[3]}
  done
  [[ -n $part ]] && COMP_WORDS+=("$part")
done
[[ $line == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
complete -p kasso >/dev/null || { echo "no completion for kasso" >&2; exit 1; }
_kasso kasso "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]-}"
format='%s\n'
[[ ${3-} == quoted ]] && format='%q\n'
[ ${#COMPREPLY[@]} -eq 0 ] || printf "$format" "${COMPREPLY[@]}" | LC_ALL=C sort
