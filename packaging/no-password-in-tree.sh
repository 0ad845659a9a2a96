#!/usr/bin/env bash
# Fails, naming them, when the source tree holds files with a database password
# (files-with-password.sh) among those dpkg-source packs from it: every file but those of the
# names debian/source/options has it ignore, at any depth. Run by the package's clean step, which
# dpkg-buildpackage runs before it packs the tree, and before dh_clean removes editors' copies
# (*~, *.orig), which may be a player's only other copy of their settings.
# usage: no-password-in-tree.sh <source tree>
set -euo pipefail
cd "$1"
prune=()
while IFS= read -r pattern; do
  prune+=(-name "$pattern" -prune -o)
done < <(sed -n 's/^tar-ignore *= *"\(.*\)"$/\1/p' debian/source/options)
secret=$(find . -mindepth 1 "${prune[@]}" -type f -printf '%P\n' | bash "$(dirname "$(realpath "$0")")/files-with-password.sh" .)
[ -z "$secret" ] && exit 0
echo "These files hold a database password and would go into the source package: move them out of the tree first." >&2
sed 's/^/  /' <<<"$secret" >&2
exit 1
