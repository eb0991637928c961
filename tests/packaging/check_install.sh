#!/usr/bin/env bash
# check_install.sh BUILD "PROGRAM;PROGRAM;..." — the tree `cmake --install` makes, in a
# temporary prefix: exactly the expected files in their places, the installed eprsim drawing
# a picture through the installed module, every desktop program starting from there with a
# file argument, valid desktop entries and AppStream data, a manual page that lists every
# parameter and option of every program's --help, and a completion that knows them.
set -euo pipefail
build=$1
IFS=';' read -r -a programs <<< "$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

# Every file in its place, and nothing else.
sizes=(16 22 24 32 48 64 128 256)
expected=(bin/eprsim lib/eprsuite/libeprfitting.so lib/eprsuite/libeprpictures.so share/man/man1/eprsim.1.gz
          share/bash-completion/completions/eprsim
          share/doc/eprsuite/copyright share/doc/eprsuite/changelog.gz)
# The static eprsim's twin for the runs that load a module, where the build links eprsim statically.
[ -e "$build/lib/eprsuite/eprsim-modules" ] && expected+=(lib/eprsuite/eprsim-modules)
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

# The installed eprsim finds the installed picture module (lib/eprsuite beside bin).
work="$prefix/work"
mkdir "$work"
"$prefix/bin/eprsim" pellion --out "$work/sim.txt" --plot "$work/plot.png" > /dev/null
file "$work/plot.png" | grep -q "PNG image data" || fail "the installed eprsim drew no picture"

# Every desktop program starts offscreen from the installed tree with a spectrum to open and
# is still running a few seconds later.
pids=()
for p in "${programs[@]}"; do
  timeout 4 "$prefix/bin/$p" "$work/sim.txt" > "$work/$p.log" 2>&1 & pids+=($!)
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
  grep -qx "Categories=Science;Education;Chemistry;" "$prefix/share/applications/$p.desktop" ||
    fail "$p.desktop lacks the categories"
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
    count=$((count + $(check_section "$program $inner" "$program" "$inner")))
  done
  [ "$count" -gt 0 ] || fail "$program --help lists no parameters"
done
if command -v man > /dev/null; then
  for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
fi

# The completion offers the programs, a program's parameter names and files after --exp.
complete_line() {
  bash -c 'source "$1"; COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; read -r -a COMP_WORDS <<< "$COMP_LINE"
           [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
           COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); cd "$3"; _eprsim 2> /dev/null; echo "${COMPREPLY[*]}"' \
    _ "$prefix/share/bash-completion/completions/eprsim" "$1" "$work"
}
[ "$(complete_line "eprsim pel")" = pellion ] || fail "the completion does not offer pellion"
[ "$(complete_line "eprsim pellion fieldM")" = "fieldMin= fieldMax=" ] ||
  fail "the completion does not offer pellion's field names: $(complete_line "eprsim pellion fieldM")"
[ "$(complete_line "eprsim pellion --exp si")" = sim.txt ] || fail "the completion offers no file after --exp"
[ "$(complete_line "eprsim pellion --scr")" = "--screenshot --screen" ] ||
  fail "the completion does not offer the options: $(complete_line "eprsim pellion --scr")"
[ "$(complete_line "eprsim fit pellion --va")" = "--vary" ] ||
  fail "the completion does not offer the fit options: $(complete_line "eprsim fit pellion --va")"
echo "check_install: ${#expected[@]} files in place, ${#programs[@]} desktop programs started"
