#!/usr/bin/env bash
# check_install.sh BUILD "PROGRAM;PROGRAM;..." [PYTHON] — the tree `cmake --install` makes, in
# a temporary prefix: exactly the expected files in their places, the installed eprsim drawing
# a picture through the installed module, the Python module imported from there by PYTHON
# (given where the build has the module), every desktop program starting from there with a
# file argument, valid desktop entries and AppStream data, a manual page that lists every
# parameter and option of every program's --help, and a completion that knows them.
set -euo pipefail
build=$1
IFS=';' read -r -a programs <<< "$2"
python=${3:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
# The programs' own temporary files (a program ended by timeout leaves its offscreen screen's
# file) go into the prefix too.
mkdir "$prefix/tmp"
export TMPDIR=$prefix/tmp
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

# Every file in its place, and nothing else.
sizes=(16 22 24 32 48 64 128 256)
expected=(bin/eprsim lib/eprsuite/libeprfitting.so lib/eprsuite/libeprpictures.so share/man/man1/eprsim.1.gz
          share/bash-completion/completions/eprsim
          share/doc/eprsuite/copyright share/doc/eprsuite/changelog.gz
          share/lintian/overrides/eprsuite)
# The static eprsim's twin for the runs that load a module, where the build links eprsim statically.
[ -e "$build/lib/eprsuite/eprsim-modules" ] && expected+=(lib/eprsuite/eprsim-modules)
# The Python module, where the build has it.
for module in "$build"/python/eprsuite.*.so; do
  [ -e "$module" ] && expected+=("lib/python3/dist-packages/$(basename "$module")")
done
for p in "${programs[@]}"; do
  expected+=("bin/$p" "share/applications/$p.desktop" "share/man/man1/$p.1.gz"
             "share/metainfo/org.example.eprsuite.$p.metainfo.xml"
             "share/icons/hicolor/scalable/apps/$p.svg")
  for s in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${s}x$s/apps/$p.png")
  done
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -o -type l |
     sed 's|^\./||' | sort) || fail "the installed files differ from the expected ones (< expected, > installed)"
for p in "${programs[@]}"; do
  for s in "${sizes[@]}"; do
    file "$prefix/share/icons/hicolor/${s}x$s/apps/$p.png" | grep -q "PNG image data, $s x $s" ||
      fail "$p's ${s}x$s icon is not a PNG of that size"
  done
done

# Every program has an icon of its own.
distinct=$(for p in "${programs[@]}"; do md5sum < "$prefix/share/icons/hicolor/48x48/apps/$p.png"; done |
           sort -u | wc -l)
[ "$distinct" -eq "${#programs[@]}" ] || fail "the programs share icons ($distinct different for ${#programs[@]})"

# The installed eprsim finds the installed picture module (lib/eprsuite beside bin).
work="$prefix/work"
mkdir "$work"
"$prefix/bin/eprsim" pellion --out "$work/sim.txt" --plot "$work/plot.png" > /dev/null
file "$work/plot.png" | grep -q "PNG image data" || fail "the installed eprsim drew no picture"

# The installed Python module imports from the platform's dist-packages and simulates there
# what the installed eprsim stores.
if [ -n "$python" ]; then
  mkdir "$prefix/python-check"
  "$prefix/bin/eprsim" pellion --out-xy "$prefix/python-check/sim-xy.txt" > /dev/null
  PYTHONPATH="$prefix/lib/python3/dist-packages" "$python" -c '
import sys, eprsuite
rows = [line.split("\t") for line in open(sys.argv[1]).read().splitlines()[1:]]
result = eprsuite.simulate("pellion")
assert eprsuite.__file__.startswith(sys.argv[2]), eprsuite.__file__
assert [r[0] for r in rows] == ["%.4f" % b for b in result.field]
assert [r[1] for r in rows] == ["%.7g" % v for v in result.spectrum]
' "$prefix/python-check/sim-xy.txt" "$prefix/lib/python3/dist-packages/" ||
    fail "the installed Python module does not simulate what the installed eprsim stores"
fi

# Every desktop program starts offscreen from the installed tree with a spectrum to open and
# is still running a few seconds later.
pids=()
for p in "${programs[@]}"; do
  XDG_CONFIG_HOME="$work/config" timeout 4 "$prefix/bin/$p" "$work/sim.txt" > "$work/$p.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  [ "$status" -eq 124 ] || fail "${programs[$i]} ended with status $status: $(cat "$work/${programs[$i]}.log")"
done

# Desktop entries and AppStream data.
desktop-file-validate "$prefix"/share/applications/*.desktop | { grep -v ': hint: ' || true; } |
  { if grep .; then fail "desktop entries do not validate"; fi; }
for p in "${programs[@]}"; do
  grep -qx "Exec=$p %f" "$prefix/share/applications/$p.desktop" || fail "$p.desktop has no Exec with %f"
  grep -qx "Categories=Science;Chemistry;" "$prefix/share/applications/$p.desktop" ||
    fail "$p.desktop lacks the categories (one main category, Science, and Chemistry)"
done
appstreamcli validate --no-net "$prefix"/share/metainfo/*.xml > "$work/appstream.log" ||
  fail "AppStream data do not validate: $(cat "$work/appstream.log")"

# The manual page lists every parameter and every option of every program's --help, each in
# that program's section; a command that names a program first (eprsim fit PROGRAM --help)
# has a section for each program it takes.
manual=$(zcat "$prefix/share/man/man1/eprsim.1.gz")
check_section() {  # PROGRAM WORDS...: the section of "eprsim WORDS --help"
  local title=$1; shift
  local section help names options
  section=$(awk -v title=".SS $title" '$0 == title {on = 1; next} /^\.S[SH] / {on = 0} on' <<< "$manual")
  [ -n "$section" ] || fail "the manual page has no section for $title"
  help=$("$prefix/bin/eprsim" "$@" --help)
  names=$(sed -n 's/^  \([A-Za-z][A-Za-z0-9.]*\)=.*/\1/p' <<< "$help")
  options=$(sed -n 's/^  \(--[a-z-]*\).*/\1/p' <<< "$help")
  for name in $names; do
    grep -qF "\\fB$name\\fR=" <<< "$section" || fail "the manual page lacks $title's $name"
  done
  for option in $options; do
    grep -qF "\\fB${option//-/\\-}\\fR" <<< "$section" || fail "the manual page lacks $title's $option"
  done
  echo "$names" | wc -w
}
listed=$("$prefix/bin/eprsim" --help | sed -n '/^Programs:/,/^$/p' | awk 'NF > 1 {print $1}')
[ -n "$listed" ] || fail "eprsim --help lists no programs"
for program in $listed; do
  count=$(check_section "$program" "$program")
  nested=$("$prefix/bin/eprsim" "$program" --help | sed -n 's/^Programs: //p')
  for inner in $nested; do
    inner_count=$(check_section "$program $inner" "$program" "$inner")
    [ "$inner_count" -gt 0 ] || fail "the manual page lists no parameters of $program $inner"
    count=$((count + inner_count))
  done
  # A program that takes NAME=VALUE lists its parameters (convert takes none).
  if "$prefix/bin/eprsim" "$program" --help | grep -q "NAME=VALUE"; then
    [ "$count" -gt 0 ] || fail "$program --help lists no parameters"
  fi
done
# A wrapped line of the help continues its entry's paragraph: no entry without a name.
if grep -n '^\\fB\\fR' <<< "$manual"; then
  fail "the manual page has entries with an empty tag (the lines above)"
fi
if command -v man > /dev/null; then
  for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi

# The completion: programs, parameter names, options, the values of a choice, file names after
# an option that takes one and as convert's operands, the programs after fit and a fitted
# program's parameters, alone, after --vary (a list) and --tie. It reads the line as bash hands
# it over; readline replaces only the part after the last '=' of a word.
complete_line() {
  bash -c 'source "$1"; COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; cd "$3"; _eprsim 2> /dev/null
           echo "${COMPREPLY[*]}"' _ "$prefix/share/bash-completion/completions/eprsim" "$1" "$work"
}
expect_completion() {  # LINE EXPECTED
  local got
  got=$(complete_line "$1")
  [ "$got" = "$2" ] || fail "the completion of \"$1\" offers \"$got\", not \"$2\""
}
expect_completion "eprsim pel" "pellion"
expect_completion "eprsim pellion fieldM" "fieldMin= fieldMax="
expect_completion "eprsim pellion --scr" "--screenshot --screen"
expect_completion "eprsim pellion --exp si" "sim.txt"
expect_completion "eprsim pellion powder=c" "converged"
expect_completion "eprsim quellary twoS=" "3 5 7 9"
expect_completion "eprsim pellion --figure-unit m" "mT"
expect_completion "eprsim convert si" "sim.txt"
expect_completion "eprsim convert sim.txt --po" "--points"
expect_completion "eprsim fit pe" "pellion"
expect_completion "eprsim fit pellion --va" "--vary"
expect_completion "eprsim fit pellion wid" "widthZ= widthY= widthX="
expect_completion "eprsim fit pellion --vary gZ,g" "gZ,gZ gZ,gY gZ,gX"
expect_completion "eprsim fit pellion --tie gY=g" "gZ gY gX"
expect_completion "eprsim fit pellion --method l" "levmar"
echo "check_install: ${#expected[@]} files in place, ${#programs[@]} desktop programs started"
