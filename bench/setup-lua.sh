#!/usr/bin/env bash
# Installs the reference interpreter of the run-loop benchmark: Debian's lua5.4.
set -euo pipefail
if command -v lua5.4 >/dev/null 2>&1; then exit 0; fi
sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
$sudo_cmd apt-get install -y lua5.4 >/dev/null || { $sudo_cmd apt-get update >/dev/null && $sudo_cmd apt-get install -y lua5.4 >/dev/null; }
