#!/bin/sh
# Fails when a file includes a header of a module above its own: every include names its module
# ("notation/Note.h"), and a module may include only itself and the modules below it. The
# layers are the libraries' link order (ARCHITECTURE.md draws them). Tests and benchmarks may
# include any module.
set -eu
cd "$(dirname "$0")/.."

# What each module may include besides itself.
allowed() {
    case "$1" in
    notation) echo "" ;;
    analysis) echo "notation" ;;
    evaluate) echo "notation analysis" ;;
    render | edit) echo "notation analysis" ;;
    midi) echo "notation" ;;
    progress) echo "notation analysis evaluate" ;;
    source) echo "notation analysis evaluate" ;;
    rules) echo "notation analysis" ;;
    generate) echo "notation analysis evaluate source rules" ;;
    import) echo "notation analysis evaluate source" ;;
    repertoire) echo "notation analysis evaluate source rules generate import" ;;
    practice) echo "notation analysis evaluate progress source rules generate import repertoire" ;;
    app) echo "notation analysis evaluate render edit midi progress source rules generate import repertoire practice" ;;
    platform) echo "notation analysis evaluate render edit midi progress source rules generate import repertoire practice app" ;;
    gui | tools) echo "notation analysis evaluate render edit midi progress source rules generate import repertoire practice app platform generated" ;;
    *) echo "?" ;;
    esac
}

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
for module in notation analysis evaluate render edit midi progress source rules generate import repertoire practice app platform gui tools; do
    ok=" $module $(allowed "$module") "
    for file in "$module"/*.h "$module"/*.cpp; do
        [ -e "$file" ] || continue
        # Quoted includes only: system and library headers use angle brackets.
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
            while IFS= read -r inc; do
                case "$inc" in
                */*) target=${inc%%/*} ;;
                *) target="" ;;
                esac
                case "$ok" in
                *" $target "*) ;;
                *)
                    if [ -z "$target" ]; then
                        echo "$file: #include \"$inc\" does not name its module"
                    else
                        echo "$file: #include \"$inc\" reaches up from $module to $target"
                    fi
                    ;;
                esac
            done
    done
done >"$report"
if [ -s "$report" ]; then
    cat "$report" >&2
    status=1
fi
[ $status -eq 0 ] && echo "Includes: every module includes only itself and the layers below it."
exit $status
