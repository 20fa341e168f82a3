#!/usr/bin/env bash
# The bash completion of vantrel, run by bash itself: it completes a command, a
# group's command, an option of the command typed, a simulated logger's path
# after --device sim: and a serial number of an attached logger.
# usage: check_completion.sh COMPLETION_SCRIPT VANTREL SCRATCH_DIR
set -uo pipefail
script=$1 vantrel=$2 scratch=$3

failed=0
fail() { echo "FAIL: $*"; failed=1; }

source "$script" || { echo "FAIL: $script does not load"; exit 1; }
complete -p vantrel >/dev/null || fail "the script registers no completion for vantrel"

# Completes LINE as bash would with the cursor at its end; the candidates, one a line.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#1}
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vantrel "$vantrel" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}"
}

# expect LINE CANDIDATE: CANDIDATE is among the completions of LINE.
expect() {
  local got
  got=$(complete_line "$1")
  grep -qxF -- "$2" <<<"$got" || fail "completing '$1' does not offer '$2' (offers: $(tr '\n' ' ' <<<"$got"))"
}
# refuse LINE CANDIDATE: CANDIDATE is not among them.
refuse() {
  complete_line "$1" | grep -qxF -- "$2" && fail "completing '$1' offers '$2'"
}

expect "vantrel dow" download
expect "vantrel " inspect
refuse "vantrel dow" devices
expect "vantrel archive " import
expect "vantrel sim ne" new
expect "vantrel download --fo" --force
expect "vantrel download -" --stop
refuse "vantrel status --" --force
expect "vantrel inspect f.txt --st" --stats
expect "vantrel --dev" --device
expect "vantrel --device " usb

rm -rf "$scratch"
mkdir -p "$scratch/rack"
"$vantrel" sim new "$scratch/rack/fridge.sim" --type 1 --serial 4242 >/dev/null || fail "sim new failed"
"$vantrel" sim new "$scratch/rack/cellar.sim" --type 3 --serial 77 >/dev/null || fail "sim new failed"
# With ':' a word break, as bash has it, only what follows the colon is replaced.
COMP_WORDBREAKS=${COMP_WORDBREAKS:-$' \t\n"'"'"'><=;|&(:'}
expect "vantrel --device sim:$scratch/rack/fr" "$scratch/rack/fridge.sim"
expect "vantrel --device sim:$scratch/ra" "$scratch/rack/"
expect "vantrel --device sim:$scratch/rack --serial " 000004242
expect "vantrel --device sim:$scratch/rack --serial 0000000" 000000077
rm -rf "$scratch"

exit $failed
