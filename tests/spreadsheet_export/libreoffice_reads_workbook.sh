#!/usr/bin/env bash
# The real spreadsheet program opens what the export writes: LibreOffice Calc,
# headless, turns a workbook made by "vantrel export" into CSV with the cells
# as shown, and the readings come back as the download file wrote them.
#
#   libreoffice_reads_workbook.sh VANTREL SOFFICE
set -euo pipefail
vantrel=$1
soffice=$2
if [ ! -x "$soffice" ]; then
  echo "LibreOffice Calc (soffice) is not installed; scripts/bootstrap installs it." >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A humidity logger whose name looks like a formula, with a suspended reading
# and a dew point without a value.
printf '%s\r\n' \
  '=1+1,Time,Celsius(°C),High Alarm,Low Alarm,Humidity(%rh),dew point(°C),Serial Number' \
  '1,06/15/2009 23:55:00,21.5,30.0,10.0,50.0,10.8,000000042' \
  '2,06/16/2009 00:05:00,SUSPEND,30.0,10.0,0.0,Error' \
  '3,06/16/2009 00:15:00,-1.5,30.0,10.0,55.0,-9.3' |
  iconv -f UTF-8 -t CP1252 > "$work/lab.txt"

"$vantrel" export "$work/lab.txt" -o "$work/lab.xlsx" >/dev/null

# Comma, double quote, UTF-8, from line 1, cells as shown.
timeout 300 "$soffice" "-env:UserInstallation=file://$work/profile" --headless \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' \
  --outdir "$work/out" "$work/lab.xlsx" >"$work/soffice.log" 2>&1 || {
  cat "$work/soffice.log" >&2
  exit 1
}

expected='=1+1,Time,Celsius(°C),High Alarm,Low Alarm,Humidity(%rh),dew point(°C),Serial Number
1,06/15/2009 23:55:00,21.5,30.0,10.0,50.0,10.8,000000042
2,06/16/2009 00:05:00,SUSPEND,30.0,10.0,0.0,,
3,06/16/2009 00:15:00,-1.5,30.0,10.0,55.0,-9.3,'
actual=$(tr -d '\r' < "$work/out/lab.csv")
if [ "$actual" != "$expected" ]; then
  echo "LibreOffice read the workbook differently:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "LibreOffice Calc read every cell of the workbook as exported."
