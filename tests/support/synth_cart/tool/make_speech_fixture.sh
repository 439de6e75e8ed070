#!/usr/bin/env bash
# Makes the speech fixture of the synthetic image again: a short spoken phrase, at 8 kHz, as
# 33-byte full-rate GSM frames (speech/phrase.gsm). The file is committed; this script only
# documents how it was made. Needs espeak-ng, sox and toast (libgsm-tools).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
espeak-ng -w "$work/phrase.wav" "and the winner is the blue corner"
sox "$work/phrase.wav" -r 8000 -c 1 -b 16 -e signed-integer -t raw "$work/phrase.raw"
toast -l "$work/phrase.raw"
cp "$work/phrase.raw.gsm" "$here/speech/phrase.gsm"
