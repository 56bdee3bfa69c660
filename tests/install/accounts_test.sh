#!/usr/bin/env bash
# accounts_test.sh BUILD PROFILE_XML: with real accounts, made here and removed afterwards, the installed
# editor and the sealing tool use a folder or link only when everyone who may write it is trusted:
#  - a group-writable folder whose group is also another account's primary group (not listed in the
#    group file), or root's group held so, is refused; the private group of an administrator alone
#    stays usable;
#  - the login session's user is trusted only as an administrator (of the sudo group);
#  - the sealing tool reads its input the trusted way;
#  - a group's holders are counted only where no directory service is named for the accounts or groups
#    (each such case in a private mount namespace over /etc/nsswitch.conf);
#  - a refusal caused by the settings file names it.
# Every refusal names its cause, and no file is changed by a refused run. Needs root, the account
# tools and a login session's user that this process may set (/proc/self/loginuid); otherwise it says
# what is missing and exits 77 (skipped). What the machine's own accounts or name service would decide
# otherwise is checked first: on such a machine that case is skipped, saying why.
set -euo pipefail
build=$1
plain=$2

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "only root can make accounts"
for tool in useradd userdel usermod groupadd groupdel getent; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
getent group sudo >/dev/null || skip "there is no sudo group"
sh -c 'echo 0 >/proc/self/loginuid' 2>/dev/null || skip "this process cannot set its login session's user"

# The sources the machine names for its accounts and groups, other than the local ones (read as the C
# library reads the file: a comment is a whole line, and a database's name ends at a blank or a colon).
directory_sources() {
  sed -e 's/^[[:space:]]*#.*//' -e 's/\[[^]]*\]//g' /etc/nsswitch.conf 2>/dev/null |
    awk '{ gsub(/:/, " ") } tolower($1) ~ /^(passwd|group|gshadow|initgroups)$/ {
      for (i = 2; i <= NF; i++) if ($i != "files" && $i != "systemd") print $i }' |
    while read -r source; do
      if [ "$source" != compat ] || grep -q '^[[:space:]]*[+-]' /etc/passwd /etc/group; then echo "$source"; fi
    done
}

# The accounts are made in a private mount namespace over a copy of /etc, so the machine's own user
# database is never changed; where the machine names a directory service for its accounts (every
# group-writable folder would then be refused whatever its group holds), the copy names the files
# alone. Without such a namespace the accounts are made in /etc and removed after.
namespaces=1
unshare -m --propagation private true 2>/dev/null || namespaces=0
if [ -z "${RBT_PRIVATE_ETC:-}" ] && [ "$namespaces" = 1 ]; then
  copy=$(mktemp -d)
  cp -a /etc "$copy/etc"
  if [ -n "$(directory_sources)" ]; then
    echo "the machine names $(directory_sources | tr '\n' ' ')for its accounts: the copy of /etc names the files alone"
    printf 'passwd: files\ngroup: files\ngshadow: files\n' >"$copy/etc/nsswitch.conf"
  fi
  code=0
  RBT_PRIVATE_ETC=1 unshare -m --propagation private sh -c 'mount --bind "$0/etc" /etc && exec bash "$@"' "$copy" "$0" "$@" ||
    code=$?
  rm -rf "$copy"
  exit "$code"
fi
[ "$namespaces" = 1 ] || [ -z "$(directory_sources)" ] ||
  skip "the machine names a directory service for its accounts, and no private mount namespace can be made"

# Whether root's group is held by anyone but root on this machine: an account other than root with
# it as primary group, or a member listed.
root_group_holders=$( { getent passwd | awk -F: '$4 == 0 && $3 != 0 {print $1}'; getent group 0 | cut -d: -f4 | tr ',' '\n'; } |
  { grep -v -e '^$' -e '^root$' || true; } | tr '\n' ' ')

names=(rbt-mate rbt-rootgrp rbt-other rbt-plain rbt-admin)
groups=(rbt-twin rbt-team)
remove_accounts() {
  for name in "${groups[@]}"; do
    if getent group "$name" >/dev/null; then groupdel -f "$name" >/dev/null 2>&1 || true; fi
  done
  for name in "${names[@]}"; do
    if id "$name" >/dev/null 2>&1; then userdel "$name" >/dev/null 2>&1 || true; fi
    if getent group "$name" >/dev/null; then groupdel "$name" >/dev/null 2>&1 || true; fi
  done
}
# Whatever could not be removed is said, and fails the test.
clean_up() {
  remove_accounts
  rm -rf "$scratch"
  local left
  left=$(getent passwd | cut -d: -f1 | grep '^rbt-' || true; getent group | cut -d: -f1 | grep '^rbt-' || true)
  if [ -n "$left" ]; then
    echo "FAIL: these accounts or groups could not be removed: $(echo $left)" >&2
    exit 1
  fi
}
scratch=$(mktemp -d)
trap clean_up EXIT
remove_accounts
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An administrator with a private group; an account whose primary group is that private group (the
# group file does not list it); one whose primary group is root's; two that are no administrators.
make_accounts() {
  useradd -M -U -G sudo -s /usr/sbin/nologin rbt-admin &&
    useradd -M -N -g rbt-admin -s /usr/sbin/nologin rbt-mate &&
    useradd -M -N -g 0 -s /usr/sbin/nologin rbt-rootgrp &&
    useradd -M -U -s /usr/sbin/nologin rbt-plain &&
    useradd -M -U -s /usr/sbin/nologin rbt-other
}
make_accounts || skip "the accounts could not be made"
uid() { id -u "$1"; }
gid() { getent group "$1" | cut -d: -f3; }

prefix=$scratch/opt/ruleboard
cmake --install "$build" --prefix "$prefix" --strip >"$scratch/install.log" || { cat "$scratch/install.log"; exit 1; }
sed -i -e 's|^PassPhrase=.*|PassPhrase=accounts phrase|' -e "s|^;File=.*|File=$scratch/registry|" "$prefix/ruleboard.conf"
"$prefix/ruleboard-seal" "$prefix/ruleboard.conf" "$plain" "$scratch/sealed.dat"
chmod 0755 "$scratch"

# place FOLDER OWNER GROUP MODE: a folder holding a copy of the sealed profile, root's, mode 0600.
place() {
  mkdir -p "$1"
  cp "$scratch/sealed.dat" "$1/profile.dat"
  chmod 0600 "$1/profile.dat"
  chown "$2:$3" "$1"
  chmod "$4" "$1"
}
# editor LOGIN PROFILE: the installed editor, as root in LOGIN's session, opens PROFILE and ends; its
# exit code, with what it said in $scratch/err. With $nss set, it runs in a private mount namespace
# whose /etc/nsswitch.conf is that file.
nss=
editor() {
  sed -i "s|^ProfilePath=.*|ProfilePath=$2|" "$prefix/policycfg.ini"
  local code=0 namespace=()
  [ -z "$nss" ] || namespace=(unshare -m --propagation private sh -c 'mount --bind "$0" /etc/nsswitch.conf && exec "$@"' "$nss")
  RULEBOARD_EXIT_AFTER_LOAD=1 QT_QPA_PLATFORM=offscreen "${namespace[@]}" \
    sh -c 'echo "$1" >/proc/self/loginuid && exec "$2"' sh "$(uid "$1")" "$prefix/ruleboard" 2>"$scratch/err" || code=$?
  return $code
}
# refused WHAT PROFILE MESSAGE: the editor refused to open PROFILE, said MESSAGE, and changed nothing.
refused() {
  local what=$1 profile=$2 message=$3
  cp "$profile" "$scratch/before"
  if editor "$login" "$profile"; then fail "$what: the profile was opened"; fi
  grep -qF -- "$message" "$scratch/err" || fail "$what: the editor did not say: $message ($(cat "$scratch/err"))"
  cmp -s "$profile" "$scratch/before" || fail "$what: the profile changed"
}
opened() {
  editor "$login" "$2" || fail "$1: the profile was not opened ($(cat "$scratch/err"))"
}
others=" may be written by other users and is not sticky"

# The administrator's own folder with the private group, as root's session from that login: refused
# while another account has that group as its primary group, and so is the password store there.
login=rbt-admin
team=$scratch/admin-team
place "$team" rbt-admin rbt-admin 2775
refused "a private group that is another account's primary group" "$team/profile.dat" \
  "the folder $team (owner $(uid rbt-admin) rbt-admin, mode 2775)$others: its group rbt-admin (gid $(gid rbt-admin)) is the primary group of rbt-mate (uid $(uid rbt-mate))"
sed -i "s|^File=.*|File=$team/registry|" "$prefix/ruleboard.conf"
if editor "$login" "$scratch/sealed.dat"; then fail "a password store in that folder was used"; fi
grep -qF "$team (owner $(uid rbt-admin) rbt-admin, mode 2775)$others" "$scratch/err" ||
  fail "the refused password store does not name its folder ($(cat "$scratch/err"))"
[ ! -e "$team/registry" ] || fail "a password store was made in that folder"
sed -i "s|^File=.*|File=$scratch/registry|" "$prefix/ruleboard.conf"

# The kernel gives a gid to the members of every group entry that has it, and the shadow group file
# adds members of its own: a second entry with the administrator's gid, a member listed in the shadow
# file only, and a group password each let another user write the folder.
userdel rbt-mate
opened "the administrator's private group alone" "$team/profile.dat"

# A directory service named for the accounts or the groups may hold accounts no pass lists (one that is
# down ends the list early, without an error): the same folder is then refused, saying why. The
# service manager's own users beside the files keep it usable.
if [ "$namespaces" = 1 ]; then
  printf 'passwd: files ldap\ngroup: files\n' >"$scratch/nss-passwd"
  printf 'passwd: files systemd\ngroup: files [NOTFOUND=return] sss\n' >"$scratch/nss-group"
  printf 'passwd: files systemd\ngroup: files systemd\ngshadow: files\n' >"$scratch/nss-local"
  nss=$scratch/nss-passwd
  refused "a directory service named for the accounts" "$team/profile.dat" \
    "the folder $team (owner $(uid rbt-admin) rbt-admin, mode 2775)$others: its group rbt-admin (gid $(gid rbt-admin)) may be held by accounts of a source the editor cannot list whole: /etc/nsswitch.conf names ldap for passwd"
  nss=$scratch/nss-group
  refused "a directory service named for the groups" "$team/profile.dat" \
    "may be held by accounts of a source the editor cannot list whole: /etc/nsswitch.conf names sss for group"
  nss=$scratch/nss-local
  opened "the files and the service manager's users" "$team/profile.dat"
  nss=
else
  echo "skipped: the name-service cases, as no private mount namespace can be made"
fi
groupadd -o -g "$(gid rbt-admin)" rbt-twin
usermod -a -G rbt-twin rbt-other
refused "a second group entry with the same gid" "$team/profile.dat" \
  "the folder $team (owner $(uid rbt-admin) rbt-admin, mode 2775)$others: its group rbt-admin (gid $(gid rbt-admin)) lists rbt-other (uid $(uid rbt-other))"
groupdel -f rbt-twin
opened "the administrator's private group once the second entry is gone" "$team/profile.dat"
groupadd rbt-team
usermod -a -G rbt-team rbt-admin
sed -i "s/^rbt-team:\([^:]*\):\([^:]*\):.*/rbt-team:\1:\2:rbt-admin,rbt-other/" /etc/gshadow
place "$scratch/team" root rbt-team 0775
refused "a member listed in the shadow group file only" "$scratch/team/profile.dat" \
  "its group rbt-team (gid $(gid rbt-team)) lists rbt-other (uid $(uid rbt-other))"
sed -i "s/^rbt-team:\([^:]*\):\([^:]*\):.*/rbt-team:\1:\2:rbt-admin/" /etc/gshadow
opened "a team of the administrator alone" "$scratch/team/profile.dat"
sed -i "s/^rbt-team:[^:]*:/rbt-team:\$6\$salt\$hash:/" /etc/gshadow
refused "a group with a password" "$scratch/team/profile.dat" \
  "its group rbt-team (gid $(gid rbt-team)) has a password, so whoever knows it may take the group"

rootgroup=$scratch/root-group
place "$rootgroup" root root 0775
if [ -z "$root_group_holders" ]; then
  refused "root's group as another account's primary group" "$rootgroup/profile.dat" \
    "the folder $rootgroup (owner 0 root, mode 0775)$others: its group root (gid 0) is the primary group of rbt-rootgrp (uid $(uid rbt-rootgrp))"
else
  # The machine's own holder may be named first.
  refused "root's group as another account's primary group" "$rootgroup/profile.dat" \
    "the folder $rootgroup (owner 0 root, mode 0775)$others: its group root (gid 0) "
fi

# The login session's user who is no administrator: that user's folder in a shared folder, and a link
# of theirs to a folder only root may enter.
login=rbt-plain
shared=$scratch/shared
mkdir -m 1777 "$shared"
place "$shared/plain" rbt-plain rbt-plain 0755
place "$scratch/root-only" root root 0700
ln -s "$scratch/root-only" "$shared/plain-link"
chown -h rbt-plain:rbt-plain "$shared/plain-link"
refused "the folder of a login user who is no administrator" "$shared/plain/profile.dat" \
  "the folder $shared/plain (owner $(uid rbt-plain) rbt-plain, mode 0755) belongs to rbt-plain, the login session's user, who is no administrator"
refused "the link of a login user who is no administrator" "$shared/plain-link/profile.dat" \
  "the link $shared/plain-link (owner $(uid rbt-plain) rbt-plain, mode 0777) belongs to rbt-plain, the login session's user, who is no administrator"
[ ! -e "$scratch/root-only/profile.dat.bak" ] && [ ! -e "$shared/plain/profile.dat.bak" ] || fail "a backup was made"

# seal LOGIN PLAIN OUT: the sealing tool as root in LOGIN's session; its exit code, what it said in
# $scratch/err.
seal() {
  local code=0
  sh -c 'echo "$1" >/proc/self/loginuid && exec "$2" "$3" "$4" "$5"' sh "$(uid "$1")" "$prefix/ruleboard-seal" \
    "$prefix/ruleboard.conf" "$2" "$3" 2>"$scratch/err" || code=$?
  return $code
}
# seal_refused WHAT LOGIN PLAIN OUT MESSAGE: exit 1, MESSAGE said, OUT as it was.
seal_refused() {
  local what=$1 code=0
  if [ -e "$4" ]; then cp "$4" "$scratch/before"; else rm -f "$scratch/before"; fi
  seal "$2" "$3" "$4" || code=$?
  [ "$code" = 1 ] || fail "$what: the sealing tool exited $code"
  grep -qF -- "$5" "$scratch/err" || fail "$what: the sealing tool did not say: $5 ($(cat "$scratch/err"))"
  if [ -e "$scratch/before" ]; then cmp -s "$4" "$scratch/before" || fail "$what: $4 changed"
  else [ ! -e "$4" ] || fail "$what: $4 was written"; fi
}
printf 'root only\n' >"$scratch/root-only/victim"
chmod 0644 "$scratch/root-only/victim"
seal_refused "output through the link of a login user who is no administrator" rbt-plain "$plain" "$shared/plain-link/victim" \
  "the link $shared/plain-link (owner $(uid rbt-plain) rbt-plain, mode 0777) belongs to rbt-plain, the login session's user, who is no administrator"

# The sealing tool's input: another user's folder made before root's, and another user's link to a
# file only root may read.
mkdir -m 0755 "$shared/work"
cp "$plain" "$shared/work/text.xml"
chown -R rbt-other:rbt-other "$shared/work"
cp "$plain" "$scratch/root-only/secret.xml"
chmod 0600 "$scratch/root-only/secret.xml"
ln -s "$scratch/root-only/secret.xml" "$shared/secret.xml"
chown -h rbt-other:rbt-other "$shared/secret.xml"
whom="belongs to none of root, the user at work and the login session's user"
seal_refused "input in another user's folder" rbt-admin "$shared/work/text.xml" "$scratch/root-only/live.dat" \
  "cannot read $shared/work/text.xml: the folder $shared/work (owner $(uid rbt-other) rbt-other, mode 0755) $whom"
seal_refused "input through another user's link" rbt-admin "$shared/secret.xml" "$scratch/root-only/live.dat" \
  "cannot read $shared/secret.xml: the link $shared/secret.xml (owner $(uid rbt-other) rbt-other, mode 0777) $whom"
seal rbt-admin "$scratch/root-only/secret.xml" "$scratch/root-only/live.dat" || fail "root's own text was not sealed ($(cat "$scratch/err"))"

# A settings file reached through the login user's own link cannot name the administrators' group
# (whether that user is trusted is what it decides): the refusal names the file and why, not "no
# administrator" alone, though rbt-admin is of sudo.
ln -s "$prefix" "$shared/admin-program"
chown -h rbt-admin:rbt-admin "$shared/admin-program"
seal_conf() {
  local code=0
  sh -c 'echo "$1" >/proc/self/loginuid && exec "$2" "$3" "$4" "$5"' sh "$(uid rbt-admin)" "$prefix/ruleboard-seal" \
    "$shared/admin-program/ruleboard.conf" "$plain" "$scratch/root-only/conf.dat" 2>"$scratch/err" || code=$?
  return $code
}
link_named="the link $shared/admin-program (owner $(uid rbt-admin) rbt-admin, mode 0777)"
if seal_conf; then fail "a settings file through the login user's link was used"; fi
grep -qF -- "$link_named belongs to rbt-admin, the login session's user, who counts as no administrator: $shared/admin-program/ruleboard.conf, which names the administrators' group, is not used: $link_named belongs to neither root nor the user at work" "$scratch/err" ||
  fail "the refusal of a settings file through the login user's link does not name it and why ($(cat "$scratch/err"))"
[ ! -e "$scratch/root-only/conf.dat" ] || fail "a settings file through the login user's link: the output was written"

# What stays usable: the administrator's private group once no one else has it, root's group held by
# root alone, and the folder of a login user who is an administrator.
userdel rbt-rootgrp
login=rbt-admin
if [ -z "$root_group_holders" ]; then
  opened "root's group alone" "$rootgroup/profile.dat"
else
  echo "skipped: root's group alone, as this machine's root group is also held by $root_group_holders"
fi
usermod -a -G sudo rbt-plain
login=rbt-plain
opened "the folder of a login user who is an administrator" "$shared/plain/profile.dat"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "with real accounts, every folder and link that others may write was refused with its cause"
