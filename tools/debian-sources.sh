# Sourced by the cross builds' dependency scripts:
#   fetch_debian_sources WORK PACKAGE...
# fetches Debian's source packages into WORK and unpacks them there, through a private
# deb-src list made from the machine's own Debian entries, so that apt's own
# configuration stays as it is and nothing here names an archive.
fetch_debian_sources() {
  local work=$1 f
  shift
  local apt_dir=$work/apt
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
  : >"$apt_dir/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: keep the stanzas signed with Debian's archive key, as source entries.
    awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/' "$f" |
      sed -E 's/^Types:.*/Types: deb-src/' >>"$apt_dir/sources.list.d/debian-src.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^deb[[:space:]].*debian' "$f" | sed -E 's/^deb([[:space:]])/deb-src\1/' \
      >>"$apt_dir/sources.list" || true
  done
  if ! grep -q . "$apt_dir/sources.list" "$apt_dir"/sources.list.d/* 2>/dev/null; then
    echo "no Debian entry in the apt sources to take source packages from" >&2
    return 1
  fi
  local apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "APT::Sandbox::User=root" -qq)
  echo "fetching the source packages: $*"
  apt-get "${apt_opts[@]}" update
  local package version fetched
  for package in "$@"; do
    # Newest version first; a mirror may lack the newest one's files, so older ones follow.
    fetched=
    for version in $(apt-cache "${apt_opts[@]}" showsrc "$package" |
      sed -n 's/^Version: //p' | sort -rV | uniq); do
      if (cd "$work" && apt-get "${apt_opts[@]}" source --download-only \
        "$package=$version" 2>/dev/null); then
        fetched=1
        break
      fi
      echo "$package $version cannot be fetched, trying the one before"
    done
    if [ -z "$fetched" ]; then
      echo "no version of the source package $package can be fetched" >&2
      return 1
    fi
  done
  local dsc
  for dsc in "$work"/*.dsc; do
    # apt has checked the files against the signed archive index already.
    (cd "$work" && dpkg-source -x "$(basename "$dsc")" >/dev/null 2>&1)
  done
}
