#!/usr/bin/env bash
# Runs one fuzzer for a bounded time on its corpus beside it:
# fuzz/run.sh PROGRAM SECONDS
set -euo pipefail
program="$1"
seconds="$2"
mkdir -p "$program-corpus"
"$program" -max_total_time="$seconds" -max_len=4096 -timeout=5 "$program-corpus" 2>"$program.log" \
  || { tail -n 40 "$program.log"; exit 1; }
echo "$(basename "$program"): $(grep -c '' "$program.log") log lines, no crash in ${seconds}s"
