#!/usr/bin/env bash
# Refreshes resources/icons/ from the Tabler icon set (npm package @tabler/icons, MIT):
# copies exactly the icons named in src/ui/kit/IconMap.cpp, plus the fallback glyph and
# the set's licence, and removes vendored icons the map no longer names.
# The package is installed into a temporary folder, never into the repository.
#   tools/refresh-icons.sh                        # the pinned version
#   TABLER_ICONS_VERSION=3.57.0 tools/refresh-icons.sh
set -euo pipefail
cd "$(dirname "$0")/.."

version="${TABLER_ICONS_VERSION:-3.56.0}"
map_file="src/ui/kit/IconMap.cpp"
icons_dir="resources/icons"

# Tabler names of the map's entries ({u"symbol", u"tabler"},) and of the fallback line.
mapfile -t names < <(
  {
    grep -oE '^\s*\{u"[a-z0-9.]+", u"[a-z0-9-]+"\},' "$map_file" | sed -E 's/.*, u"([a-z0-9-]+)"\},/\1/'
    grep -oE 'kFallback = u"[a-z0-9-]+"' "$map_file" | sed -E 's/.*u"([a-z0-9-]+)"/\1/'
  } | sort -u
)
if [ "${#names[@]}" -lt 2 ]; then
  echo "refresh-icons: no icon names found in $map_file" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
npm install --silent --no-audit --no-fund --ignore-scripts --prefix "$work" "@tabler/icons@$version" >/dev/null
package="$work/node_modules/@tabler/icons"

staging="$work/staging"
mkdir -p "$staging"
missing=0
for name in "${names[@]}"; do
  if [[ "$name" == *-filled ]]; then
    source_file="$package/icons/filled/${name%-filled}.svg"
  else
    source_file="$package/icons/outline/$name.svg"
  fi
  if [ ! -f "$source_file" ]; then
    echo "refresh-icons: @tabler/icons@$version has no icon \"$name\"" >&2
    missing=1
    continue
  fi
  cp "$source_file" "$staging/tabler-$name.svg"
done
[ "$missing" -eq 0 ] || exit 1

mkdir -p "$icons_dir"
rm -f "$icons_dir"/tabler-*.svg
cp "$staging"/tabler-*.svg "$icons_dir"/
cp "$package/LICENSE" "$icons_dir/LICENSE"
cat > "$icons_dir/README.md" <<README
Icons from the Tabler icon set (\`@tabler/icons\` $version, MIT licence, see LICENSE).
Only the icons named in \`src/ui/kit/IconMap.cpp\` are kept, as \`tabler-<name>.svg\`
(\`-filled\` names come from the filled style). Refresh with \`tools/refresh-icons.sh\`.
README
echo "refresh-icons: ${#names[@]} icons from @tabler/icons@$version"
