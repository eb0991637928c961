#!/usr/bin/env bash
# check_readme.sh SOURCE BUILD — runs the examples of SOURCE/README.md as written, in the order
# given, from a folder laid out like the checkout (its build/ is BUILD, its tests/ the source
# tree's), and checks what the README says of them:
# - every command ends with status 0;
# - an indented block that follows a command and is no command itself is what that command
#   prints: each of its lines appears in the command's output, in that order (blanks at a line's
#   end and the seconds of "time=... s" aside);
# - a command right after a fit's printed table gives each fitted parameter as the table's
#   value rounded to the digits it shows;
# - everything the examples write lies in out/.
# Lines that set up and build the tree (scripts/...) are left out: BUILD is built already.
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/epr-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check_readme: $*" >&2; exit 1; }

# The indented blocks, outside fenced ones, each split into items: a command (with its
# continuation lines) or a block of printed lines, in files 001.cmd, 002.out, ...
items="$work/.items"
mkdir "$items"
awk -v dir="$items" '
  function close_item() { if (file != "") { close(file); file = "" } }
  /^```/ { fenced = !fenced; close_item(); inblock = 0; next }
  fenced { next }
  /^    / && (inblock || previous_blank) {
    line = substr($0, 5)
    if (!inblock) {
      inblock = 1
      kind = (line ~ /^(build\/bin\/|mkdir |awk |scripts\/)/) ? "cmd" : "out"
      continued = 0
      close_item()
    }
    if (kind == "cmd" && !continued) {
      close_item()
      file = sprintf("%s/%03d.cmd", dir, ++count)
    } else if (kind == "out" && file == "") {
      file = sprintf("%s/%03d.out", dir, ++count)
    }
    print line > file
    continued = (kind == "cmd" && line ~ /\\$/)
    previous_blank = 0
    next
  }
  { close_item(); inblock = 0; previous_blank = ($0 ~ /^[[:space:]]*$/) }
' "$source/README.md"
ls "$items"/*.cmd > /dev/null 2>&1 || fail "README.md holds no examples"

ln -s "$build" "$work/build"
ln -s "$source/tests" "$work/tests"

# normalised FILE: its lines without blanks at their ends and with the time of a run taken out.
normalised() {
  sed -E -e 's/[[:space:]]+$//' -e 's/time=[0-9.e+-]+ s/time=(seconds) s/' "$1"
}

output="$work/.output"
: > "$output"
declare -A fitted=()
after_table=0
commands=0
for item in "$items"/*; do
  if [[ $item == *.cmd ]]; then
    command=$(cat "$item")
    [[ $command == scripts/* ]] && continue
    commands=$((commands + 1))
    status=0
    (cd "$work" && bash -c "$command") > "$output" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "the example ended with status $status:
$command
$(cat "$output")"
    # The parameters a command gives right after a fit's table are that table's values.
    if [ "$after_table" -eq 1 ] && [[ $command != *" fit "* ]]; then
      for word in $command; do
        name=${word%%=*}
        value=${word#*=}
        [[ $word == *=* && -n ${fitted[$name]:-} ]] || continue
        decimals=0
        if [[ $value == *.* ]]; then
          fraction=${value#*.}
          decimals=${#fraction}
        fi
        rounded=$(LC_ALL=C printf '%.*f' "$decimals" "${fitted[$name]}")
        [ "$rounded" = "$value" ] ||
          fail "$name=$value, but the fit above gives ${fitted[$name]} ($rounded):
$command"
      done
    fi
    after_table=0
    fitted=()
  else
    missing=$(awk '
      NR == FNR { printed[++n] = $0; next }
      { while (at < n && printed[at + 1] != $0) at++
        if (at == n) { print; exit }
        at++ }
    ' <(normalised "$output") <(normalised "$item"))
    [ -z "$missing" ] || fail "the README says the example prints
$(sed 's/^/    /' "$item")
but it prints (the first line not found: \"$missing\")
$(sed 's/^/    /' "$output")
after
$command"
    while read -r name word _ fitted_word value _; do
      if [ "$word" = start ] && [ "$fitted_word" = fitted ]; then
        fitted[$name]=$value
        after_table=1
      fi
    done < <(awk '$2 == "start" && $4 == "fitted" {print $1, $2, $3, $4, $5}' "$item")
  fi
done

# Everything written lies in out/.
outside=$(cd "$work" && find . -mindepth 1 \( -path ./build -o -path ./tests -o -path ./.items \
  -o -path ./.output -o -path ./out \) -prune -o -print)
[ -z "$outside" ] || fail "examples write outside out/: $outside"
echo "check_readme: $commands examples run, their printed lines as the README shows them"
