#!/usr/bin/env bash
# Fetches a source package of the distribution into a folder and unpacks it,
# unless that is done already:
#
#     fetch-source-package.sh PACKAGE DEST FILE-THAT-SAYS-DONE
#
# apt downloads it with its own checks: the repository's signed release
# file and the hashes it lists. The machine's package lists and caches are
# left alone: apt works in a folder of its own here, with the machine's
# repositories turned into source ones, and needs no root. Run as root, apt
# downloads as its own unprivileged user, as it always does, into folders
# that user may write.
set -euo pipefail
package=$1
dest=$2
done_file=$3
[ -f "$dest/source/$done_file" ] && exit 0

work="$dest/apt"
mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"

# deb822 files: every entry becomes a source entry. One-line files: every
# "deb" line becomes a "deb-src" line.
: >"$work/sources/source.sources"
: >"$work/sources/source.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$file" >>"$work/sources/source.sources"
  echo >>"$work/sources/source.sources"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$work/sources/source.list"
done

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
apt-get "${apt_options[@]}" update
(cd "$work/download" && apt-get "${apt_options[@]}" source --download-only "$package")

tarball=$(find "$work/download" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)
debian=$(find "$work/download" -maxdepth 1 -name "${package}_*.debian.tar.*" | head -n 1)
if [ -z "$tarball" ] || [ -z "$debian" ]; then
  echo "fetch-source-package: apt did not download the $package source package" >&2
  exit 1
fi
rm -rf "$dest/source.new"
mkdir -p "$dest/source.new"
tar -xf "$tarball" -C "$dest/source.new" --strip-components=1 --no-same-owner
tar -xf "$debian" -C "$dest/source.new" --no-same-owner
rm -rf "$dest/source"
mv "$dest/source.new" "$dest/source"
rm -rf "$work"
[ -f "$dest/source/$done_file" ] || { echo "fetch-source-package: $package has no $done_file" >&2; exit 1; }
