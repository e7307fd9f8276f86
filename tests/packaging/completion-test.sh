#!/usr/bin/env bash
# The bash completion of corvane-analyze, driven the way bash drives it:
# options from --help, the values of the choice options, audio files, and
# the inputs after --input only from a program that lists them.
# Usage: completion-test.sh COMPLETION_FILE TOOL_DIR
set -uo pipefail
completion=$1
tool_dir=$2

if [ ! -r /usr/share/bash-completion/bash_completion ]; then
    echo "bash-completion is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Completes the words given as bash splits them (the last is the one under
# the cursor; "--range=m" is the three words --range, = and m) and compares
# the sorted replies, joined by "|", with the expected ones.
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_LINE=${COMP_LINE// = /=}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _corvane_analyze corvane-analyze "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd'|')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '${COMP_WORDS[*]}' completes to '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

# The program as built, options and values from its own --help.
PATH="$tool_dir:$PATH"
expect "--a4|--duration|--fine|--format|--help|--input|--jobs|--list-inputs|--noise|--notation|--range|--save|--version" corvane-analyze --
expect "--jobs" corvane-analyze --j
expect "" corvane-analyze --jobs ""
expect "" corvane-analyze --duration ""
expect "--noise|--notation" corvane-analyze --n
# The blocks' options are not offered once --fine is given.
expect "--notation" corvane-analyze --fine --n
expect "--range" corvane-analyze --format json --r
expect "high|low|middle" corvane-analyze --range ""
expect "middle" corvane-analyze --range = m
expect "old-japanese" corvane-analyze --notation o
expect "english|german|italian|japanese|old-japanese" corvane-analyze --format csv --notation ""
expect "csv|json|text" corvane-analyze --format ""
expect "" corvane-analyze --a4 ""
expect "" corvane-analyze --format x

# FILE: audio files and folders, not other files.
mkdir -p "$work/dir/takes"
touch "$work/dir/e2.wav" "$work/dir/bass.FLAC" "$work/dir/notes.txt" "$work/dir/live.ogg"
(
    cd "$work/dir" || exit 1
    expect "bass.FLAC|e2.wav|live.ogg|takes" corvane-analyze ""
    expect "e2.wav" corvane-analyze --range low e
    expect "e2.wav|takes" corvane-analyze --input 1 --save ""
    [ "$failures" -eq 0 ]
) || failures=$((failures + 1))

# Without --list-inputs in --help, --input offers nothing: the program is not
# asked for inputs, even by an option it would answer.
mkdir -p "$work/old"
cat > "$work/old/corvane-analyze" <<'TOOL'
#!/bin/sh
case "$1" in
--help) printf '%s\n' "Usage: corvane-analyze [options] FILE..." "  --format F        output" ;;
--list-inputs) echo "0 Should not be offered" ;;
esac
TOOL
chmod +x "$work/old/corvane-analyze"
(
    PATH="$work/old:$PATH"
    expect "" corvane-analyze --input ""
    [ "$failures" -eq 0 ]
) || failures=$((failures + 1))

# A program that lists its inputs: ids and names (the default's mark
# stripped), and values matching what was typed.
mkdir -p "$work/live"
cat > "$work/live/corvane-analyze" <<'TOOL'
#!/bin/sh
case "$1" in
--help)
    printf '%s\n' "Usage: corvane-analyze [options] FILE..." \
        "  --list-inputs     list the input devices" \
        "  --input DEVICE    analyse what DEVICE records" \
        "  --format F        output"
    ;;
--list-inputs)
    printf '%s\n' "default  the system's default input (follows it when it changes)" \
        "0        Monitor of Null Output  [system default]" "1        Second"
    ;;
esac
TOOL
chmod +x "$work/live/corvane-analyze"
PATH="$work/live:$PATH"
expect "--format|--input|--list-inputs" corvane-analyze --
expect "0|1|Monitor of Null Output|Second|default" corvane-analyze --input ""
expect "Second" corvane-analyze --input S
expect "Monitor of Null Output" corvane-analyze --input Mon

if [ "$failures" -ne 0 ]; then
    echo "$failures completion case(s) failed" >&2
    exit 1
fi
echo "all completion cases passed"
