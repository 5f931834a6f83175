#!/bin/sh
# The Debian package, as a user would have it: built with cpack from this build tree,
# unpacked into a scratch root (dpkg -x), its files in place and its programs run from there.
# Usage: package_install_test.sh BUILD_DIR
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB"
fi
deb=$(ls "$scratch"/package/quillmate_*.deb)
dpkg-deb --field "$deb" Depends | grep -q libfltk || fail "the package does not depend on FLTK"
dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr

for file in bin/quillmate bin/qmdict share/quillmate/windowsh.qmd \
    share/applications/quillmate.desktop share/quillmate/autostart/quillmate.desktop \
    share/icons/hicolor/32x32/apps/quillmate.xpm share/pixmaps/quillmate.xpm \
    share/man/man1/quillmate.1.gz share/man/man1/qmdict.1.gz \
    share/doc/quillmate/copyright share/doc/quillmate/changelog.gz; do
  [ -f "$usr/$file" ] || fail "no /usr/$file in the package"
done
grep -q '^Exec=quillmate$' "$usr/share/quillmate/autostart/quillmate.desktop" ||
  fail "the autostart entry does not start quillmate"
# The input method, where the build has it: its program and the IBus component that starts
# it (tests/ibus has a private IBus daemon list the engine from an installed component).
if [ -f "$build/quillmate-ibus" ]; then
  [ -x "$usr/libexec/quillmate-ibus" ] || fail "no /usr/libexec/quillmate-ibus in the package"
  [ -f "$usr/share/man/man1/quillmate-ibus.1.gz" ] || fail "no man page of quillmate-ibus"
  grep -q '<exec>/usr/libexec/quillmate-ibus</exec>' "$usr/share/ibus/component/quillmate.xml" ||
    fail "the IBus component does not start /usr/libexec/quillmate-ibus"
  "$usr/libexec/quillmate-ibus" --version | grep -q '^quillmate [0-9]' || fail "quillmate-ibus --version"
fi

# The installed programs run; quillmate answers without a display.
"$usr/bin/quillmate" --version | grep -q '^quillmate [0-9]' || fail "quillmate --version"
env -u DISPLAY "$usr/bin/quillmate" --help | grep -q 'qmdict add' || fail "quillmate --help"
printf 'internationally alphabetical short\n' >"$scratch/text.txt"
[ "$("$usr/bin/qmdict" harvest "$scratch/text.txt")" = "alphabetical
internationally" ] || fail "the installed qmdict harvests otherwise"
"$usr/bin/qmdict" words "$usr/share/quillmate/windowsh.qmd" | grep -qx 'CreateWindow' ||
  fail "the installed windowsh.qmd lacks CreateWindow"

# Without a display quillmate stops after making its data directory, where it has put the
# installed windowsh.qmd.
if env -u DISPLAY XDG_DATA_HOME="$scratch/data" "$usr/bin/quillmate" 2>"$scratch/err"; then
  fail "quillmate without a display succeeded"
fi
grep -q 'DISPLAY is not set' "$scratch/err" || fail "no word of the missing display: $(cat "$scratch/err")"
cmp -s "$scratch/data/quillmate/windowsh.qmd" "$usr/share/quillmate/windowsh.qmd" ||
  fail "the installed quillmate did not copy its windowsh.qmd"

# The man pages format without a warning.
for page in quillmate qmdict $([ -f "$build/quillmate-ibus" ] && echo quillmate-ibus); do
  shown=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>"$scratch/man.err")
  [ ! -s "$scratch/man.err" ] || fail "man $page: $(cat "$scratch/man.err")"
  echo "$shown" | head -1 | grep -q "^$(echo $page | tr a-z A-Z)(1)" || fail "man $page has no title"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || {
    cat "$scratch/lintian.log" >&2
    fail "lintian"
  }
fi
echo "package $(basename "$deb") installs and runs"
