#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every make target installs all that its configures read: each CMake
# configure that its recipe runs, itself or through the scripts it runs
# (and the scripts those run), reads the C++ compiler, flags and paths it
# is given, its toolchain file and the CMake files of the folders its
# FAILS_ options take in, and each of those files needs what it names
# (find_program or find_package REQUIRED, an include of a path, files in
# node_modules/); what a file only looks for, and goes on without, it
# does not need (nor does the check follow the C compiler, which only
# GoogleTest's sources enable, nor what the build alone uses).
# Each such need is held by a Debian package, found by its probe in
# tools/prerequisites or in the table below, or by the npm packages of
# package-lock.json; the purposes the target asks for (itself, or through
# the targets it depends on) must install it.
# Usage: make_purposes_test.sh SOURCE-DIR
set -u
cd "$1" || exit 1
source tools/platforms.sh
# Words are split, never globbed.
set -f

# What a configure may read that no probe of tools/prerequisites names,
# and the Debian packages that hold it: KIND WHAT PACKAGE...; a flag is a
# word of the compiler's or the linker's flags, matched by its start.
needs_table() {
    cat <<'END'
command x86_64-linux-gnu-g++ g++
path /usr/share/emscripten emscripten
flag -stdlib=libc++ libc++-dev libc++abi-dev
flag -fsanitize= libclang-rt-dev
END
}

# PURPOSE PACKAGE PROBE, as tools/prerequisites holds them.
probes=$(sed -n "/<<'END'/,/^END\$/p" tools/prerequisites | sed '1d;$d')
npm_purposes=$(sed -n 's/^npm_purposes="\(.*\)"$/\1/p' tools/prerequisites)
[ -n "$probes" ] && [ -n "$npm_purposes" ] ||
    { echo "purposes: no table of packages or npm purposes found in tools/prerequisites"; exit 1; }

# What each CMake file names is read once, into a folder of its own.
cache=$(mktemp -d) || exit 1
trap 'rm -rf "$cache"' EXIT
# once FUNCTION FILE: what FUNCTION says of FILE, the first time kept.
once() {
    local kept=$cache/$1.${2//\//_}
    [ -f "$kept" ] || "$1" "$2" > "$kept"
    cat "$kept"
}

# Each fault said once on standard error: any there fails the test.
fail() { echo "purposes: $*" >&2; }

# holders KIND WHAT: the Debian packages that hold a need, or npm.
holders() {
    case $1 in
    npm) echo npm; return ;;
    command)
        awk -v c="$2" '$3 == c || $2 == c { print $2; exit }' <<< "$probes" | grep . && return ;;
    path)
        awk -v p="$2" '$3 == p || index($3, p "/") == 1 { print $2; exit }' <<< "$probes" | grep . &&
            return ;;
    esac
    needs_table | awk -v k="$1" -v w="$2" '
        $1 == k && (w == $2 || (k == "flag" && index(w, $2) == 1) ||
                    (k == "path" && index(w, $2 "/") == 1)) {
            for (i = 3; i <= NF; i++) print $i; exit }'
}

# The words of a file with its comments left out, on one line.
words() { sed -e 's/^[[:space:]]*#.*//' -e 's/[[:space:]]#[[:space:]].*//' "$1" | tr '\n\t' '  '; }

# file_needs FILE: the needs that a CMake file names, one KIND WHAT a line.
file_needs() {
    local call w
    words "$1" | grep -o 'find_\(program\|package\)([^)]*)' | while read -r call; do
        case " $call " in *" REQUIRED"[\ \)]*) ;; *) continue ;; esac
        set -- ${call#find_*(}
        case $call in
        find_package*) echo "package $1" ;;
        *) shift; [ "${1:-}" != NAMES ] || shift; echo "command ${1%)}" ;;
        esac
    done
    words "$1" | grep -o 'include(/[^) ]*' | sed 's/include(/path /'
    words "$1" | grep -o 'set(CMAKE_CXX_COMPILER [^) ]*' | sed 's/set(CMAKE_CXX_COMPILER /command /'
    # Any path into node_modules/ needs the npm packages; one named, its pin.
    words "$1" | grep -q '/node_modules' || return 0
    echo "npm node_modules/"
    for w in $(words "$1" | grep -o '/node_modules/\(@[A-Za-z0-9._-]*/\)\{0,1\}[A-Za-z0-9._-][A-Za-z0-9._-]*' |
               sort -u); do
        grep -q "\"${w#/}\"" package-lock.json ||
            fail "$1 takes ${w#/}, which package-lock.json does not pin"
    done
}

# The FAILS_ options and their defaults (on where the project is the top
# level, as here).
declare -A default=()
while read -r name value; do
    default[$name]=${value/'${PROJECT_IS_TOP_LEVEL}'/ON}
done < <(sed -n 's/^option(\([A-Z_]*\) "[^"]*" \(.*\))$/\1 \2/p' CMakeLists.txt)

# on SETTINGS... VARIABLE: whether the option is on, as set or by default.
on() {
    local v=${*: -1} value="" s
    for s in "${@:1:$#-1}"; do [ "${s%%=*}" != "$v" ] || value=${s#*=}; done
    [ -n "$value" ] || value=${default[$v]}
    case ${value^^} in ON | TRUE | YES | Y | 1) return 0 ;; *) return 1 ;; esac
}

# subfolders FILE: each folder FILE takes in, with the conditions it is
# taken in under: DIR CONDITION... (none, always).
subfolders() {
    words "$1" | grep -o '\(if\|endif\|else\|elseif\|add_subdirectory\)([^)]*)' |
        awk '/^if\(/ { c[++n] = substr($0, 4, length($0) - 4); next }
             /^endif\(/ { n--; next }
             /^else/ { c[n] = "else:" c[n]; next }
             /^add_subdirectory\([^"$]/ {
                 d = substr($0, 18, length($0) - 18); sub(/ .*/, "", d)
                 line = d; for (i = 1; i <= n; i++) { w = c[i]; gsub(/ /, "~", w); line = line " " w }
                 print line }'
}

# reads SETTINGS...: the CMake files a configure with these settings reads
# (the top level, its toolchain file and the folders its options take in),
# then its needs: FILE KIND WHAT, a line each, FILE "-" for the settings'.
reads() {
    local s files=(CMakeLists.txt) i=0 dir cond toolchain="" compiler=""
    for s in "$@"; do
        case $s in
        CMAKE_TOOLCHAIN_FILE=*)
            toolchain=${s#*=}
            toolchain=${toolchain#"$PWD"/}
            toolchain=${toolchain#"$(pwd -P)"/} ;;
        CMAKE_CXX_COMPILER=*) compiler=${s#*=} ;;
        esac
    done
    [ -z "$toolchain" ] || files+=("$toolchain")
    while [ $i -lt ${#files[@]} ]; do
        while read -r dir cond; do
            [ -n "$dir" ] || continue
            local taken=yes
            for c in $cond; do
                if [ -z "${default[$c]:-}" ]; then
                    fail "${files[$i]} takes in $dir under if(${c//\~/ }): only a FAILS_ option may decide what a configure reads"
                    taken=no
                elif ! on "$@" "$c"; then
                    taken=no
                fi
            done
            [ $taken = no ] || files+=("$(dirname "${files[$i]}" | sed 's|^\.$||;s|.$|&/|')$dir/CMakeLists.txt")
        done < <(once subfolders "${files[$i]}")
        i=$((i + 1))
    done
    echo "- command cmake"
    echo "- command make"
    [ -n "$toolchain" ] || echo "- command ${compiler:-g++}"
    for s in "$@"; do
        case $s in
        CMAKE_TOOLCHAIN_FILE=*) ;;
        CMAKE_CXX_FLAGS=* | CMAKE_EXE_LINKER_FLAGS=*)
            for w in ${s#*=}; do
                [ -z "$(holders flag "$w")" ] || echo "- flag $w"
            done ;;
        *=/*) echo "- path ${s#*=}" ;;
        esac
    done
    for f in "${files[@]}"; do
        [ -f "$f" ] || { fail "a configure reads $f, which is not there"; continue; }
        once file_needs "$f" | sed "s|^|$f |"
    done
}

# said FILE KIND WHAT: a need, in words.
said() {
    local from=$1
    [ "$from" != - ] || from="its settings"
    case $2 in
    command) echo "$from needs the command $3" ;;
    flag) echo "$from needs what the flag $3 links" ;;
    package) echo "$from needs the CMake package $3" ;;
    npm) echo "$from needs the npm packages in $3" ;;
    *) echo "$from needs $3" ;;
    esac
}

# The recipe of a target: its lines up to the next rule or blank line.
recipe() {
    awk -v t="$1" '
        $0 ~ "^" t ":" { on = 1; next }
        on && /^[^\t]/ { exit }
        on { print }' Makefile
}
# The targets a target depends on.
prerequisites() {
    sed -n "s/^$1:\(.*\)/\1/p" Makefile | tr ' ' '\n' | grep -v '^$' || true
}
# The purposes a target asks for, with those of the targets it depends on.
asked() {
    recipe "$1" | sed -n 's/.*$(call needs,\([^)]*\)).*/\1/p' | tr ' ' '\n'
    for p in $(prerequisites "$1"); do asked "$p"; done
}

# preset NAME: the settings of a configure preset, as CMake resolves them.
preset() {
    cmake --preset "$1" -N 2> /dev/null |
        sed -n 's/^  \([A-Za-z0-9_]*\)\(:[A-Z]*\)\{0,1\}="\(.*\)"$/\1=\3/p' | tr '\n' '\t'
}

# defines WORDS...: the settings that -DVARIABLE=VALUE words give, where
# the value is written out.
defines() {
    local w
    for w in "$@"; do
        case $w in -D*=*\$* | -D*=*\"*) ;; -D*=*) printf '%s\t' "${w#-D}" ;; esac
    done
}

# ship_settings: the settings that ship_options gave.
ship_settings() {
    local i
    for ((i = 0; i < ${#ship[@]}; i++)); do
        case ${ship[i]} in
        --toolchain) i=$((i + 1)); printf 'CMAKE_TOOLCHAIN_FILE=%s\t' "${ship[i]}" ;;
        -D*=*) printf '%s\t' "${ship[i]#-D}" ;;
        esac
    done
}

# configures TEXT [PLATFORM...]: the configures that commands run, one a
# line: where, a tab, and its settings (tab-separated), those of the
# scripts they run too; a script that takes platforms configures each one
# it is given (all but the native one, given none) with ship_options;
# each script is followed once for each set of platforms.
declare -A seen=()
configures() {
    local text line script word name every all
    text=$(grep -v '^[[:space:]]*#' <<< "$1")
    shift
    # $(call configure...,PRESET) in a recipe; cmake --preset in a script.
    while read -r name line; do
        [ -n "$name" ] || continue
        if ! settings=$(preset "$name") || [ -z "$settings" ]; then
            fail "no configure preset $name in CMakePresets.json"
            continue
        fi
        # shellcheck disable=SC2086 # the words of the command
        printf 'preset %s\t%s%s\n' "$name" "$settings" "$(defines $line)"
    done < <(sed -n -e 's/.*$(call configure\(_and_build\)\{0,1\},\([a-z0-9]*\).*/\2/p' \
                    -e 's/.*cmake --preset \([a-z0-9]*\)\(.*\)/\1 \2/p' <<< "$text")
    # cmake -S, with its continued lines, once for each platform.
    if grep -q '^[[:space:]]*cmake -S' <<< "$text"; then
        line=$(sed -e ':a' -e '/\\$/{N;s/\\\n//;ba}' <<< "$text" | grep '^[[:space:]]*cmake -S')
        local given=("$@") t
        grep -q '^ *ship_options ' <<< "$text" || given=(-)
        [ ${#given[@]} -gt 0 ] || given=("${platforms[@]:1}")
        for t in "${given[@]}"; do
            ship=()
            [ "$t" = - ] || ship_options "$t"
            label="cmake -S"
            [ "$t" = - ] || label="$label for $t"
            # shellcheck disable=SC2086 # the words of the command
            printf '%s\t%s%s\n' "$label" "$(ship_settings)" "$(defines $line)"
        done
    fi
    # The scripts the commands run, with the platforms each is given.
    while read -r script line; do
        [ -f "$script" ] && head -n 1 "$script" | grep -q 'sh$' || continue
        local platforms_given=()
        line=${line//\"/}
        # shellcheck disable=SC2016 # the words as the script has them
        every='${platforms[@]}' all="${platforms[*]}"
        line=${line//"$every"/$all}
        for word in $line; do
            [ -z "${cpu[$word]:-}" ] || platforms_given+=("$word")
        done
        [ -z "${seen[$script ${platforms_given[*]}]:-}" ] || continue
        seen[$script ${platforms_given[*]}]=1
        configures "$(cat "$script")" "${platforms_given[@]}" | sed "s|^|$script: |"
    done < <(grep -o '\(tools\|tests\|bench\)/[A-Za-z0-9_.-]*.*' <<< "$text" |
             sed 's|^\([^ ]*\)\(.*\)|\1 \2|')
}

declare -A held=()
check() {
    for target in $(sed -n 's/^\([a-z-]*\):.*/\1/p' Makefile | grep -v '^\.'); do
        purposes=$(asked "$target" | sort -u | tr '\n' ' ')
        have=" $(tools/prerequisites list $purposes | tr '\n' ' ')"
        for p in $purposes; do
            case " $npm_purposes " in *" $p "*) have="$have npm " ;; esac
        done
        seen=()
        while IFS=$'\t' read -r where settings; do
            IFS=$'\t' read -r -a each <<< "$settings"
            while read -r file kind what; do
                [ -n "${held[$kind $what]:-}" ] ||
                    held[$kind $what]="$(holders "$kind" "$what" | tr '\n' ' ')."
                needed=${held[$kind $what]%.}
                if [ -z "$needed" ]; then
                    fail "$(said "$file" "$kind" "$what"), which no probe of tools/prerequisites nor the table of $0 holds"
                    continue
                fi
                for package in $needed; do
                    case $have in *" $package "*) continue ;; esac
                    [ "$package" != npm ] || package="npm ci"
                    fail "make $target: $where: $(said "$file" "$kind" "$what") ($package), which its purposes (${purposes% }) do not install"
                done
            done < <(reads "${each[@]}")
        done < <(configures "$(recipe "$target")")
    done
}
faults=$(check 2>&1)
[ -z "$faults" ] || { printf '%s\n' "$faults" | awk '!seen[$0]++'; exit 1; }
