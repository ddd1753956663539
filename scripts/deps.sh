#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the package, when any is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-multimedia-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  qt6-svg-dev qt6-l10n-tools qt6-qpa-plugins qt6-charts-dev libqt6sql6-sqlite
  libqt6multimedia6 qml6-module-qtquick
  libzip-dev libsqlcipher-dev sqlcipher libmp3lame-dev lame
  rime-data-cangjie5 rime-essay
  fonts-noto-cjk fonts-arphic-ukai fonts-liberation2
  qt6-translations-l10n
  espeak-ng libespeak-ng-dev sox
  xvfb xauth x11-utils xdotool imagemagick libxcb1-dev
  pulseaudio pulseaudio-utils gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  zip unzip
  dpkg-dev lintian
  dbus dbus-x11
  chromium
  # The Cangjie input method learners and teachers type through; the tests start one of their own.
  fcitx5 fcitx5-rime fcitx5-frontend-qt6 librime-bin
)

missing=()
# Node.js runs the game-logic tests; the Debian package only when no node is installed yet.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
# npm installs the DOM parser those tests read XML with (tests/games/js/package.json) and the learning
# platform's run-time of the browser tests (tests/web/package.json).
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
