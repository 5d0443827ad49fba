#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Zelmar need.
# Skips what is installed already, uses sudo only when not root, and is safe to run again.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build pkg-config git clang-format
  # GUI, networking, schedule database
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev libgl-dev
  # Qt's own texts (file dialogs, the buttons of boxes) in the program's languages
  qt6-translations-l10n
  # Qt's style sheet parser, which checks a skin before it is applied
  qt6-base-private-dev
  # decoding, resampling, FFT
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsamplerate0-dev
  # sound devices and mixer; JACK's header for the bound on its client open
  portaudio19-dev libasound2-dev libjack-jackd2-dev
  # audio CD
  libcdio-dev libcdio-paranoia-dev
  # https streams
  libgnutls28-dev
  # speech, password hashing
  libespeak-ng-dev libsodium-dev
  # tests; Berkeley DB for the stale JACK database lock the start-up tests make
  libgtest-dev libgmock-dev libdb-dev
  # the readers' fuzz targets (clang with its libFuzzer and sanitizer run-times)
  clang libclang-rt-14-dev
  # fixtures the tests generate
  sox libsox-fmt-mp3 ffmpeg lame
  # the streaming plug-in: server connection, MP3 and Ogg Vorbis encoders
  libshout-dev libmp3lame-dev libvorbis-dev
  # the streaming server that stream tests start on 127.0.0.1
  icecast2
  # benchmark comparison only
  libtag1-dev
  # the offscreen and X platforms for the GUI
  xvfb xauth libxkbcommon-x11-0 libxcb-cursor0 fonts-dejavu-core xdg-utils
  # the emergency key's watcher (X11 with XInput2), and the key presses its test sends
  libx11-dev libxi-dev xdotool
  # the splash's picture handed to the X server before the window shows
  libxcb1-dev
  # the desktop entry of the file associations: its check and the desktop's cache; the desktop's own opener
  # (gio) and MIME database, through which the tests open files
  desktop-file-utils libglib2.0-bin shared-mime-info
  # a window manager on the virtual display, and the tools that move and measure windows there
  openbox x11-utils
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
