#!/bin/sh
# Writes a catalogue of N films (default 200) to stdout, sorted by title:
#   tests/flows/make_films.sh 200 > tests/flows/<group>/<case>/kasso.dat
n=${1:-200}
i=1
while [ "$i" -le "$n" ]; do
  minutes=$((60 + i % 90))
  printf 'Film %03d,%d,%d:%02d,%d\r\n' "$i" "$minutes" $((minutes / 60)) $((minutes % 60)) "$i"
  i=$((i + 1))
done
