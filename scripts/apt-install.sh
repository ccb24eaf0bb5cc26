# Sourced by every setup script (bash): scripts/setup.sh and those of the
# cross targets.
# apt_install PACKAGE...: installs those of the Debian packages that are not
# installed yet; asks apt for nothing when all are there. Waits for another
# install that holds apt's lock instead of failing on it.

apt_missing() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s\n' "$p"
    fi
  done
}

# The command prefix that runs apt as root: nothing for root, else sudo.
apt_root() {
  if [ "$(id -u)" -eq 0 ]; then
    return 0
  fi
  if ! command -v sudo >/dev/null; then
    echo "Installing Debian packages needs root: run this as root, or install sudo." >&2
    return 1
  fi
  echo sudo
}

apt_install() {
  local missing root
  mapfile -t missing < <(apt_missing "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  root=$(apt_root) || return 1
  echo "Installing: ${missing[*]}"
  # Another install may hold the lock for minutes (a browser, a toolchain).
  local wait=(-o DPkg::Lock::Timeout=900)
  if ! $root env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -qq ||
     ! $root env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq \
         --no-install-recommends "${missing[@]}"; then
    echo "Could not install ${missing[*]} with apt-get (see above)." >&2
    echo "Check the network and the sources in /etc/apt, then install them by hand:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
