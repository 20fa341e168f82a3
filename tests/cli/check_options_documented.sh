#!/usr/bin/env bash
# The options of vantrel, its help and its manual page name the same things:
# every option the tool's code takes is in a command's --help, every option of
# the help is in the manual page, and every option of the page is one the tool
# takes; every command of the help has its own --help and its place in the
# page. A new option cannot land without its help and its page, nor an old one
# linger in the page.
# usage: check_options_documented.sh VANTREL SOURCE_DIR MAN_PAGE
set -uo pipefail
vantrel=$1 source_dir=$2 page=$3

failed=0
fail() { echo "FAIL: $*"; failed=1; }

options() { grep -oE -- '(^|[^a-zA-Z0-9-])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u; }

overview=$("$vantrel" --help) || fail "vantrel --help failed"
# A command's words: the lowercase words that begin an overview's usage line.
paths=$(grep -E '^  [a-z]' <<<"$overview" | sed -e 's/^  //' -e 's/  .*//' |
  awk '{ p = ""; for (i = 1; i <= NF && $i ~ /^[a-z]+$/; i++) p = p (p == "" ? "" : " ") $i; print p }' | sort -u)
[ -n "$paths" ] || fail "vantrel --help lists no command"

help_options=$(options <<<"$overview")
while IFS= read -r path; do
  # shellcheck disable=SC2086
  text=$("$vantrel" $path --help) || { fail "vantrel $path --help failed"; continue; }
  [ "$text" != "$overview" ] || fail "vantrel $path --help prints the overview, not its own help"
  grep -q "^Usage: vantrel $path" <<<"$text" || fail "vantrel $path --help has no usage line of its own"
  grep -q '^Example' <<<"$text" || fail "vantrel $path --help gives no example"
  help_options=$(printf '%s\n%s\n' "$help_options" "$(options <<<"$text")" | sort -u)
done <<<"$paths"

# The page as text: roff's escapes plain, without its examples (which may show
# other programs' options, such as iconv's).
plain=$(sed -e '/^\.EX/,/^\.EE/d' -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(dq/"/g' -e 's/\\&//g' "$page")
page_options=$(options <<<"$plain")

# Option words in the code: every literal "--name" or "-x" that is an argument
# or an element, as the commands name the options they take.
code_options=$(cat "$source_dir"/*.cpp | grep -oE -- '[(,={] *"--?[a-z][a-z0-9-]*"' | grep -oE -- '--?[a-z][a-z0-9-]*' |
  sort -u)

while IFS= read -r option; do
  [ -n "$option" ] || continue
  grep -qxF -- "$option" <<<"$help_options" || fail "the tool takes $option, but no --help names it"
done <<<"$code_options"
while IFS= read -r option; do
  [ -n "$option" ] || continue
  grep -qxF -- "$option" <<<"$page_options" || fail "--help names $option, but $(basename "$page") does not"
done <<<"$help_options"
while IFS= read -r option; do
  [ -n "$option" ] || continue
  grep -qxF -- "$option" <<<"$help_options" || fail "$(basename "$page") names $option, which no --help names"
done <<<"$page_options"

# Each command has its place in the page's COMMANDS.
commands=$(sed -n '/^\.SH COMMANDS/,/^\.SH [^C]/p' "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g')
while IFS= read -r path; do
  grep -qE "^\.[A-Z]+ (.* )?$path( |$)" <<<"$commands" || fail "$(basename "$page") has no entry for the command $path"
done <<<"$paths"

exit $failed
