#!/usr/bin/env bash
# Checks the manual pages: groff formats each without a warning, and each page
# names every command, option, environment variable and exit status its program
# itself lists in its usage, so a new option cannot land without its page.
# usage: check_man_pages.sh MAN_DIR VANTREL VANTREL_USB VANTREL_GRAPH
set -uo pipefail
man_dir=$1 vantrel=$2 vantrel_usb=$3 vantrel_graph=$4

if ! command -v groff >/dev/null; then
  echo "SKIPPED: groff is not installed"
  exit 77
fi

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for page in vantrel.1 VantrelUSB.1 VantrelGraph.1; do
  warnings=$(groff -z -wall -man "$man_dir/$page" 2>&1)
  [ -z "$warnings" ] || fail "$page: groff warns:"$'\n'"$warnings"
done

# The page's text with roff's escaped hyphens and quotes plain.
plain() { sed -e 's/\\-/-/g' -e 's/\\(dq/"/g' "$man_dir/$1"; }

# Every word of WORDS (one a line) must occur in PAGE.
expect_words() {
  local page=$1 what=$2 words=$3 text
  text=$(plain "$page")
  while IFS= read -r word; do
    [ -n "$word" ] || continue
    grep -qF -- "$word" <<<"$text" || fail "$page does not name the $what $word"
  done <<<"$words"
}

options() { grep -oE -- '(^|[^a-zA-Z-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }

# vantrel: commands, sim actions, options, environment variables, exit statuses.
help=$("$vantrel" --help) || fail "vantrel --help failed"
expect_words vantrel.1 command "$(grep -oE '^  [a-z]+' <<<"$help" | sed 's/^ *//' | sort -u)"
expect_words vantrel.1 "sim action" "$(grep -oE 'sim [a-z]+' <<<"$help" | sort -u)"
expect_words vantrel.1 "factory action" "$(grep -oE 'factory [a-z]+' <<<"$help" | sort -u)"
expect_words vantrel.1 option "$(options <<<"$help")"
variables=$(grep -oE '\$[A-Z_]+' <<<"$help" | tr -d '$' | sort -u)
[ -n "$variables" ] || fail "vantrel --help names no environment variable"
expect_words vantrel.1 "environment variable" "$variables"
status_line=$(grep -E '^Exit status:' <<<"$help") || fail "vantrel --help has no exit status line"
for status in $(grep -oE '[0-9]+ [a-z]' <<<"$status_line" | cut -d' ' -f1); do
  sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$man_dir/vantrel.1" | grep -qx "\.B $status" ||
    fail "vantrel.1 has no exit status $status"
done

# VantrelUSB prints its usage for an argument it does not know.
usage=$("$vantrel_usb" --no-such-option 2>&1 >/dev/null)
[ $? -eq 2 ] || fail "VantrelUSB --no-such-option did not exit with status 2"
grep -q '^usage: VantrelUSB' <<<"$usage" || fail "VantrelUSB printed no usage"
expect_words VantrelUSB.1 option "$(grep '^usage:' <<<"$usage" | options)"
expect_words VantrelUSB.1 "environment variable" $'VANTREL_DEVICE\nVANTREL_USB_IDS\nVANTREL_FACTORY'

# VantrelGraph lists its options with --help.
help=$("$vantrel_graph" --help) || fail "VantrelGraph --help failed"
expect_words VantrelGraph.1 option "$(options <<<"$help")"
# What it does without FILE, as its usage states it.
tr -s ' \n' ' ' <<<"$help" | grep -q 'without it, the Open dialog is shown at once' ||
  fail "VantrelGraph --help does not say what happens without FILE"
plain VantrelGraph.1 | tr -s ' \n' ' ' | grep -q 'it shows the Open dialog at once' ||
  fail "VantrelGraph.1 does not say that the Open dialog is shown without FILE"
# An export name it refuses: the exit status and the formats it names must be the page's.
refused=$("$vantrel_graph" --export chart.jpg no-such-file.txt 2>&1 >/dev/null)
status=$?
sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$man_dir/VantrelGraph.1" |
  awk -v b=".B $status" '$0 == b { f = 1; next } /^\.(TP|SH)/ { f = 0 } f' | grep -qF OUT ||
  fail "VantrelGraph.1 does not give exit status $status for an export name it refuses"
formats=$(grep -oE '\.[a-z]{3}\b' <<<"$refused" | sort -u)
[ -n "$formats" ] || fail "VantrelGraph named no export format when refusing chart.jpg"
expect_words VantrelGraph.1 "export format" "$formats"

exit $failed
