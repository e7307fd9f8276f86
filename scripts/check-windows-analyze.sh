#!/usr/bin/env bash
# One answer on every system: corvane-analyze.exe under Wine must print, byte
# for byte, what the Linux corvane-analyze prints, with the same exit status.
#
#   scripts/check-windows-analyze.sh LINUX_BUILD WINDOWS_BUILD
#
# LINUX_BUILD is a build folder of the default preset (the tool, the
# recordings' generator and corvane-fine), WINDOWS_BUILD one of the windows preset. Compared:
# the example recording and the 90 plucked notes loud and quiet, clean and
# noisy, at the three ranges, two A4 values and two noise levels, in JSON and
# CSV; their fine readings (--fine) at two A4 values in every output format,
# and the fine reading's synthetic set;
# the other file formats; a name outside ASCII; standard input; --jobs;
# the messages and statuses of errors.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
linux=$linux_build/tools/corvane-analyze/corvane-analyze
windows=$windows_build/tools/corvane-analyze/corvane-analyze.exe
work=$windows_build/analyze-equivalence
recordings=$work/recordings

# The recordings are made on Linux once; both builds read the same files.
mkdir -p "$recordings" "$work/out"
[ -f "$recordings/plucked-loud.wav" ] ||
  "$linux_build/tests/tools/corvane_make_test_recordings" "$recordings"

failures=0
checks=0

# Runs both programs with the same arguments (and standard input, if given
# with <) and compares standard output, standard error and exit status.
same() {
  local name=$1
  shift
  local out=$work/out/$name
  local status_l=0 status_w=0
  "$linux" "$@" >"$out.linux" 2>"$out.linux.err" <"${stdin:-/dev/null}" || status_l=$?
  ./scripts/wine-run.sh "$windows" "$@" >"$out.windows" 2>"$out.windows.err" \
    <"${stdin:-/dev/null}" || status_w=$?
  checks=$((checks + 1))
  if [ $status_l -ne $status_w ] || ! cmp -s "$out.linux" "$out.windows" ||
    ! cmp -s "$out.linux.err" "$out.windows.err"; then
    failures=$((failures + 1))
    echo "DIFFERS: $name (corvane-analyze $*): exit $status_l on Linux, $status_w on Windows"
    diff "$out.linux" "$out.windows" | head -5 || true
    diff "$out.linux.err" "$out.windows.err" | head -5 || true
  fi
}

# A run that must succeed with records, on both systems.
records() {
  same "$@"
  [ -s "$work/out/$1.linux" ] || { echo "NO RECORDS: $1"; failures=$((failures + 1)); }
}

table=(examples/e2-a2.wav "$recordings"/plucked-{loud,quiet}{,-noisy}.wav)
# Relative names: the records name each file as it was given.
table=("${table[@]#$(pwd)/}")
for range in low middle high; do
  for a4 in 440 442; do
    for noise in 12 40; do
      for format in json csv; do
        records "table-$range-$a4-$noise.$format" --jobs 2 --range "$range" --a4 "$a4" \
          --noise "$noise" --format "$format" "${table[@]}"
      done
    done
  done
done

# The fine readings of the same recordings: every format, two A4 values and
# two notations (the cents, the note table and the names).
for a4 in 440 442; do
  for format in json csv text; do
    records "fine-$a4.$format" --fine --jobs 2 --a4 "$a4" --format "$format" "${table[@]}"
  done
done
records fine-japanese --fine --notation japanese --format json "${table[@]}"

# The fine reading's own synthetic set (the tests' small one: stiff strings
# from B0 to E6 in noise, hum, a weak fundamental, vibrato, strings one after
# another, noise alone), made by corvane-fine on Linux.
fine_set=$work/fine-set
mkdir -p "$fine_set"
[ -f "$fine_set/truth.json" ] || "$linux_build/bench/fine/corvane-fine" make "$fine_set" --small
fine_files=("$fine_set"/*.wav)
records fine-set --fine --jobs 2 --format json "${fine_files[@]#$(pwd)/}"

# Every format the built libsndfile reads, Opus resampled from 48 kHz.
for file in "$recordings"/plucked.{flac,aiff,ogg,opus}; do
  records "format-${file##*.}" --format csv "${file#$(pwd)/}"
  # Not Ogg Vorbis: libvorbis builds its transform's tables with the C
  # library's cos() and sin(), whose last bits can differ between glibc and
  # the Windows C runtime, and the two builds' fine records of plucked.ogg
  # differ in the last digits. The blocks do not notice; the fine reading
  # does (the same recording as 16-bit WAV gives the same fine records on
  # both systems).
  [ "${file##*.}" = ogg ] ||
    records "fine-format-${file##*.}" --fine --format csv "${file#$(pwd)/}"
done

# A name in Japanese with a space: wide-character paths and command line.
cp examples/e2-a2.wav "$work/ギター録音 Ｅ2.wav"
records non-ascii --format json "${work#$(pwd)/}/ギター録音 Ｅ2.wav"
records text --notation old-japanese "${work#$(pwd)/}/ギター録音 Ｅ2.wav"
records fine-text --fine --notation old-japanese "${work#$(pwd)/}/ギター録音 Ｅ2.wav"

stdin=examples/e2-a2.wav records stdin --format csv -
stdin=

# --jobs N gives what --jobs 1 gives.
./scripts/wine-run.sh "$windows" --jobs 1 --format csv "${table[@]}" >"$work/out/jobs-1"
./scripts/wine-run.sh "$windows" --jobs 3 --format csv "${table[@]}" >"$work/out/jobs-3"
checks=$((checks + 1))
cmp "$work/out/jobs-1" "$work/out/jobs-3" || { echo "DIFFERS: --jobs 3 and --jobs 1"; failures=$((failures + 1)); }

./scripts/wine-run.sh "$windows" --fine --jobs 1 --format json "${table[@]}" >"$work/out/fine-jobs-1"
./scripts/wine-run.sh "$windows" --fine --jobs 3 --format json "${table[@]}" >"$work/out/fine-jobs-3"
checks=$((checks + 1))
cmp "$work/out/fine-jobs-1" "$work/out/fine-jobs-3" ||
  { echo "DIFFERS: --fine --jobs 3 and --jobs 1"; failures=$((failures + 1)); }

# Errors: the same messages on standard error, the same statuses.
same missing-file --format csv no-such-file.wav
same not-audio --format csv README.md
same usage-range --range treble examples/e2-a2.wav
same usage-a4 --a4 500 examples/e2-a2.wav
same usage-fine-range --fine --range low examples/e2-a2.wav
same no-files --format csv
same help --help
same version --version

echo "check-windows-analyze: $checks comparisons, $failures differ"
[ $failures -eq 0 ]
