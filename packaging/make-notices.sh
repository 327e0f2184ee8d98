#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES from the copyright files of the Debian packages
# whose libraries the program links in (see the link line of `gallery` in
# CMakeLists.txt). Run it again when that list changes:
#   packaging/make-notices.sh > THIRD-PARTY-NOTICES
set -euo pipefail
doc=/usr/share/doc
root="$(cd "$(dirname "$0")/.." && pwd)"

# The HarfBuzz version the build takes (scripts/fetch-harfbuzz.sh records it).
harfbuzz_version=$(sed -n 's/^version //p' "$root/third_party/harfbuzz.version")
[ -n "$harfbuzz_version" ] || { echo "make-notices: third_party/harfbuzz.version names no version" >&2; exit 1; }

# Library name, the archives the program takes from it, the package whose
# copyright file covers them and, for a library built from its source
# package (scripts/fetch-harfbuzz.sh), where that file is.
libraries=(
  "FreeType|libfreetype.a|libfreetype6"
  "HarfBuzz|libharfbuzz.a, built from the source package $harfbuzz_version|harfbuzz|$root/third_party/harfbuzz/source/debian/copyright"
  "ICU|libicuuc.a libicui18n.a libicudata.a|libicu72"
  "libpng|libpng16.a|libpng16-16"
  "zlib|libz.a|zlib1g"
  "Brotli|libbrotlidec.a libbrotlicommon.a|libbrotli1"
  "Fontconfig|libfontconfig.a|libfontconfig1"
  "Expat|libexpat.a|libexpat1"
  "Xlib|libX11.a|libx11-6"
  "X Extension library|libXext.a|libxext6"
  "libxcb|libxcb.a|libxcb1"
  "X Authorization library|libXau.a|libxau6"
  "X Display Manager Control Protocol library|libXdmcp.a|libxdmcp6"
  "GNU C Library|libc.a libm.a|libc6"
  "D-Bus library|libdbus-1.a|libdbus-1-3"
)

# What the program chose where a library offers a choice of licences.
declare -A choices=(
  [libdbus-1-3]="libdbus is offered under the Academic Free License 2.1 or the GNU General
Public License 2 or later; the gallery program takes it under the Academic
Free License 2.1."
)

rule() { printf '%s\n' "================================================================================"; }

cat <<'HEAD'
Third-party software in the gallery program
-------------------------------------------

The program `gallery` is one executable that contains, linked in statically,
code from the libraries listed below. Their copyright notices and licences
follow, as the Debian packages they were built from state them.

Portions of this software are copyright © 2026 The FreeType Project
(www.freetype.org). All rights reserved.

The GNU C Library is covered by the GNU Lesser General Public License,
version 2.1 (its text is at the end of this file). The complete source of the
gallery program is available under the MIT licence (LICENSE), so it can be
rebuilt and relinked with a modified C library.

HEAD

for entry in "${libraries[@]}"; do
  IFS='|' read -r name archives package copyright <<<"$entry"
  rule
  printf '%s (%s; Debian package %s)\n' "$name" "$archives" "$package"
  rule
  echo
  if [ -n "${choices[$package]:-}" ]; then
    printf '%s\n\n' "${choices[$package]}"
  fi
  cat "${copyright:-$doc/$package/copyright}"
  echo
done

rule
echo "GCC runtime libraries (libstdc++.a, libgcc.a, libgcc_eh.a; Debian package gcc-12-base)"
rule
echo
# The paragraph naming the runtime libraries, and the exception itself.
sed -n '/^The following runtime libraries are licensed/,/^ - libvtv/p' "$doc/gcc-12-base/copyright"
echo
sed -n '/^GCC RUNTIME LIBRARY EXCEPTION/,/^requirements of the license of GCC\./p' "$doc/gcc-12-base/copyright"
echo

rule
echo "GNU Lesser General Public License, version 2.1"
rule
echo
cat /usr/share/common-licenses/LGPL-2.1
