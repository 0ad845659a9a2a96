#!/usr/bin/env bash
# The game's window shows the sky and the pads from the instant it appears on a private X display,
# never a black window first.
# usage: tst_first_frame.sh <first_frame_watch> <program> <private_x.sh>
set -euo pipefail
watch=$1
program=$2
source "$3"
private_x_session
export HOME=$work XDG_CONFIG_HOME=$work/config
"$watch" "$program"
