# Bash completion for presetconv: its subcommands, each one's options, the products that --to
# and --from take, the MIDI APIs of --api, folders for --output-dir, any file or folder for
# --svg, and preset files and folders. The subcommands and options are read from the help of the tool being completed, so
# that they are always its own.

# _presetconv_names TOOL commands|options [COMMAND]: the subcommands, "help" among them, or the
# options of the tool or of its COMMAND, one to a line.
_presetconv_names() {
    local tool=$1 wanted=$2 command=$3 section= line names
    [ "$wanted" = commands ] && echo help
    # Wide enough that no line of the help is broken.
    while IFS= read -r line; do
        case $line in
        Subcommands:) section=commands ;;
        Options:) section=options ;;
        '') section= ;;
        '  '[!\ ]*)
            [ "$section" = "$wanted" ] || continue
            line=${line#  }
            IFS=, read -ra names <<<"${line%% *}"
            printf '%s\n' "${names[@]}"
            ;;
        esac
    done < <(COLUMNS=1000 "$tool" ${command:+"$command"} --help 2>/dev/null)
}

_presetconv() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local tool=${COMP_WORDS[0]} first= command= options_end= word i
    local products='vxa vxb vxc vxd 0x56 0x57 0x58 0x5A'
    local commands
    commands=$(_presetconv_names "$tool" commands)
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [ "$word" = -- ]; then
            options_end=1
            break
        elif [ -z "$first" ] && [[ $word != -* ]]; then
            first=$word
        fi
    done
    # The plain form's first word is a preset, not a command.
    grep -qxF -- "$first" <<<"$commands" && command=$first
    COMPREPLY=()
    if [ -z "$options_end" ]; then
        case $prev in
        --to | --from)
            [ "$prev" = --to ] && products+=' all'
            # A list: the products after its last comma.
            local listed=
            [[ $cur == *,* ]] && listed=${cur%,*},
            mapfile -t COMPREPLY < <(compgen -P "$listed" -W "$products" -- "${cur##*,}")
            return
            ;;
        -o | --output-dir)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
            ;;
        --svg)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --api)
            mapfile -t COMPREPLY < <(compgen -W 'alsa jack windows' -- "$cur")
            return
            ;;
        -j | --jobs | --port | --delay | --timeout | --count) return ;;
        esac
        if [[ $cur == -* ]]; then
            [ "$command" = help ] && command=
            mapfile -t COMPREPLY < <(compgen -W "$(_presetconv_names "$tool" options "$command")" \
                -- "$cur")
            return
        fi
    fi
    if [ "$command" = help ]; then
        [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi
    if [ -z "$first" ] && [ -z "$options_end" ]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    fi
    # Preset files, whatever the letter case of their endings, and folders to go into.
    compopt -o filenames 2>/dev/null
    local name
    while IFS= read -r name; do
        if [ -d "$name" ]; then
            COMPREPLY+=("$name")
        else
            case ${name,,} in
            *.vxa | *.vxb | *.vxc | *.vxd) COMPREPLY+=("$name") ;;
            esac
        fi
    done < <(compgen -f -- "$cur")
}

complete -F _presetconv presetconv
