#!/bin/sh
# Runs a program that opens real windows: on the current display, else on a virtual X server.
# With neither, the program runs anyway and skips its tests, saying why.
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
exec "$@"
