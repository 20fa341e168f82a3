# Sourced by the history benchmarks: a year of one logger (serial number 777)
# at a 10-minute interval, as 52 weekly downloads DIR/week01.txt ... week52.txt
# (every week a log of its own, set up five minutes after the last ended) and
# as one file DIR/year.txt of the same readings.
#
#   . bench/history_year.sh
#   make_history_year "$work"

make_history_year() {
  awk -v dir="$1" 'BEGIN {
    header = "Freezer,Time,Celsius(\260C),High Alarm,Low Alarm,Serial Number"
    whole = dir "/year.txt"
    printf "%s\r\n", header > whole
    t = mktime("2026 01 05 09 00 00"); n = 0
    for (w = 0; w < 52; w++) {
      f = sprintf("%s/week%02d.txt", dir, w + 1)
      printf "%s\r\n", header > f
      for (k = 0; k < 1008; k++) {
        v = -20 + 2 * sin((n + k) / 40)
        line = sprintf("%s,%.1f,-15.0,-25.0", strftime("%m/%d/%Y %H:%M:%S", t + k * 600), v)
        printf "%d,%s%s\r\n", k + 1, line, (k == 0 ? ",000000777" : "") > f
        printf "%d,%s%s\r\n", n + k + 1, line, (n + k == 0 ? ",000000777" : "") > whole
      }
      close(f)
      n += 1008; t += 1008 * 600
    }
    close(whole)
  }'
}
