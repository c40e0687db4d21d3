#!/usr/bin/env bash
# Installs what building and testing Halvo needs on a Debian 12 machine (run as root).
# Idempotent: installs only what is missing.
set -euo pipefail

packages=(cmake ninja-build nasm mingw-w64 libz-mingw-w64-dev wine wine64 xvfb xauth
          fonts-ipafont-gothic locales dpkg-dev googletest python3 x11-utils clang-format)
# Wine's DirectShow renders movie files through GStreamer: AVI (DIB or MJPEG video, PCM sound).
packages+=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# The dependencies are built from Debian's source packages (tools/build-deps.sh): a deb-src entry
# for the same mirror, suite and key the machine takes its binary packages from.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# Prints "URI|signed-by" of the first binary entry for the release's own suite with main, from the
# one-line (*.list) and deb822 (*.sources) files apt reads.
binary_source() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v suite="$codename" '
      $1 == "deb" {
        opts = ""; i = 2
        if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
        uri = $i; s = $(i + 1); main = 0
        for (j = i + 2; j <= NF; j++) if ($j == "main") main = 1
        if (s != suite || !main) next
        key = ""; n = split(opts, o, /[][ ]+/)
        for (j = 1; j <= n; j++) if (o[j] ~ /^signed-by=/) { key = substr(o[j], 11) }
        print uri "|" key; exit
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$srclist" ] || continue
    # Stanzas are separated by blank lines; comments and continuation lines are skipped.
    awk -v suite="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && (" " comps " ") ~ / main / && enabled != "no")
          { print uris "|" key; found = 1; exit }
        types = suites = comps = uris = key = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { next }
      { field = tolower($1); sub(/:.*/, "", field); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (field == "types") types = value; else if (field == "uris") uris = value
        else if (field == "suites") suites = value; else if (field == "components") comps = value
        else if (field == "signed-by") key = value; else if (field == "enabled") enabled = tolower(value) }
      END { if (!found) flush() }' "$f" | head -1
  done
}
srclist=/etc/apt/sources.list.d/halvo-src.sources
need_update=0
source_line=$(binary_source | head -1)
if [ -z "$codename" ] || [ -z "$source_line" ]; then
  echo "setup: no binary package source for '$codename' with main in /etc/apt/sources.list*" >&2
  exit 1
fi
uri=${source_line%%|*}; uri=${uri%% *}; key=${source_line#*|}
wanted=$(printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$codename"
         [ -n "$key" ] && printf 'Signed-By: %s\n' "$key")
if [ "$(cat "$srclist" 2>/dev/null)" != "$wanted" ]; then
  printf '%s\n' "$wanted" >"$srclist"
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  [ ${#missing[@]} -gt 0 ] && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes its ANSI code page from the locale: ja_JP.UTF-8 gives code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
