#!/usr/bin/env bash
# Brings the distribution's HarfBuzz source package into
# third_party/harfbuzz/source, unpacked by the distribution's own tool so
# that its patches are applied, and keeps third_party/harfbuzz.version (in
# the repository) naming the version and the checksums of its files. The
# build checks that the unpacked tree is the recorded one.
#
# Nothing happens while the tree is the recorded version and the
# distribution still ships that version. When the distribution's version
# has moved, the new one is fetched and the record rewritten, to be
# committed; otherwise the recorded version is fetched and every file must
# match its recorded checksum. apt downloads with its own checks (the
# repository's signed release file and the hashes it lists). The machine's
# package lists and caches are left alone: apt works in a folder of its own
# here, with the machine's repositories turned into source ones, and needs no
# root. Run as root, apt downloads as its own unprivileged user, as it always
# does, into folders that user may write.
#
# Any failure (no source entries, a download that fails, a checksum that
# differs, an unpacking that fails) is named on stderr and ends the script
# with status 1, leaving no tree that the build would take.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
record="$root/third_party/harfbuzz.version"
dest="$root/third_party/harfbuzz"
stamp="$dest/source/.version"

fail() {
  echo "fetch-harfbuzz: $*" >&2
  exit 1
}

# The record: "version V" and one "sha256 HASH FILE" line per file of the
# source package.
recorded_version() { [ ! -f "$record" ] || sed -n 's/^version //p' "$record"; }

# The version the distribution ships now: the source version of its HarfBuzz
# library package, from the machine's package lists.
distribution_version() {
  apt-cache show --no-all-versions libharfbuzz0b 2>/dev/null |
    awk '/^Source:/ && $3 ~ /^\(/ { gsub(/[()]/, "", $3); source = $3 }
         /^Version:/ { version = $2 }
         END { print source ? source : version }'
}

wanted=$(distribution_version)
recorded=$(recorded_version)
if [ -z "$wanted" ]; then
  [ -n "$recorded" ] || fail "apt knows no HarfBuzz package (run apt-get update) and $record names no version"
  echo "fetch-harfbuzz: apt knows no HarfBuzz package; keeping the recorded version $recorded" >&2
  wanted=$recorded
fi
if [ "$wanted" = "$recorded" ] && [ -f "$stamp" ] && cmp -s "$stamp" "$record"; then
  exit 0
fi

work="$dest/apt"
rm -rf "$work" "$dest/source.new"
trap 'rm -rf "$work" "$dest/source.new"' EXIT
mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"

# deb822 files: every entry becomes a source entry. One-line files: every
# "deb" line becomes a "deb-src" line.
: >"$work/sources/harfbuzz.sources"
: >"$work/sources/harfbuzz.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$file" >>"$work/sources/harfbuzz.sources"
  echo >>"$work/sources/harfbuzz.sources"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$work/sources/harfbuzz.list"
done
if ! grep -q '^Types:' "$work/sources/harfbuzz.sources" && ! [ -s "$work/sources/harfbuzz.list" ]; then
  fail "the machine's apt sources (/etc/apt/sources.list, /etc/apt/sources.list.d/) have no entries to take the source package from"
fi

apt_options=(
  -o Dir::Etc::SourceList=/dev/null
  -o "Dir::Etc::SourceParts=$work/sources"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
  -o Debug::NoLocking=1
)
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chown -R _apt "$work/lists" "$work/cache" "$work/download"
fi
echo "fetch-harfbuzz: fetching the HarfBuzz source package $wanted" >&2
apt-get "${apt_options[@]}" update >&2 || fail "apt could not read the source lists of the machine's repositories"
(cd "$work/download" && apt-get "${apt_options[@]}" source --download-only "harfbuzz=$wanted" >&2) ||
  fail "apt could not download the source package harfbuzz $wanted (is it in the repositories' source lists?)"

dsc="$work/download/harfbuzz_${wanted#*:}.dsc"
[ -f "$dsc" ] || fail "apt downloaded no $(basename "$dsc")"
# The files the package consists of, as its .dsc lists them.
files=("$(basename "$dsc")")
while read -r _ _ name; do files+=("$name"); done < <(
  sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
[ ${#files[@]} -gt 1 ] || fail "$(basename "$dsc") lists no files"

checksums="$work/checksums"
: >"$checksums"
for name in "${files[@]}"; do
  [ -f "$work/download/$name" ] || fail "apt did not download $name"
  echo "sha256 $(sha256sum "$work/download/$name" | cut -d' ' -f1) $name" >>"$checksums"
done
if [ "$wanted" = "$recorded" ]; then
  while read -r _ hash name; do
    expected=$(awk -v name="$name" '$1 == "sha256" && $3 == name { print $2 }' "$record")
    [ -n "$expected" ] || fail "$name is not in $record"
    [ "$hash" = "$expected" ] || fail "$name does not match its checksum in $record (expected $expected, got $hash)"
  done <"$checksums"
fi

# dpkg-source checks the files against the .dsc and applies the patches.
dpkg-source --no-copy -x "$dsc" "$dest/source.new" >&2 || fail "dpkg-source could not unpack $(basename "$dsc")"
[ -f "$dest/source.new/src/harfbuzz.cc" ] || fail "the unpacked source has no src/harfbuzz.cc"

if [ "$wanted" != "$recorded" ]; then
  {
    echo "# The distribution's HarfBuzz source package the program is built from,"
    echo "# written by scripts/fetch-harfbuzz.sh and checked by the build."
    echo "version $wanted"
    cat "$checksums"
  } >"$record"
  echo "fetch-harfbuzz: the distribution's HarfBuzz moved from ${recorded:-none} to $wanted;" \
       "$record now names it: commit it, and write THIRD-PARTY-NOTICES again (packaging/make-notices.sh)" >&2
fi
cp "$record" "$dest/source.new/.version"
rm -rf "$dest/source"
mv "$dest/source.new" "$dest/source"
