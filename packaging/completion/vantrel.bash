# bash completion for vantrel: commands, their options, --device sim:PATH and
# the serial numbers of the attached loggers. The commands and options are read
# from the tool's own --help, so they never differ from what it takes.

# The words of the tool's help that are options.
_vantrel_options()
{
    "$@" --help 2>/dev/null | grep -oE -- '(^|[^a-zA-Z0-9-])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' |
        sort -u
}

# Candidates for the word being completed; with ':' among the word breaks,
# bash replaces only what follows the last ':' of the word.
_vantrel_reply()
{
    local cur=$1
    shift
    COMPREPLY=()
    local c
    for c in "$@"; do
        [[ $c == "$cur"* ]] || continue
        if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
            c=${c#"${cur%:*}":}
        fi
        COMPREPLY+=("$c")
    done
}

_vantrel()
{
    local tool=${1:-vantrel}
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<<"$line"
    [[ $line == *[[:space:]] || ${#words[@]} -eq 0 ]] && words+=("")
    local cur=${words[${#words[@]} - 1]}
    local prev=
    ((${#words[@]} > 1)) && prev=${words[${#words[@]} - 2]}

    # The global options given so far (the logger to ask), and the command's words.
    local -a global=()
    local -a command=()
    local i w
    for ((i = 1; i < ${#words[@]} - 1; i++)); do
        w=${words[i]}
        case $w in
        --device | --usb-id | --archive | --serial | --index)
            # Its value, unless that is the word being completed.
            ((i + 1 < ${#words[@]} - 1)) && global+=("$w" "${words[i + 1]}")
            ((i++))
            ;;
        --device=* | --usb-id=* | --archive=*) global+=("$w") ;;
        -*) ;;
        *)
            # A command is one word, or a group's word and its command.
            if ((${#command[@]} == 0)) || { ((${#command[@]} == 1)) && [[ ${command[0]} == archive || ${command[0]} == sim || ${command[0]} == factory ]]; }; then
                command+=("$w")
            fi
            ;;
        esac
    done

    case $prev in
    --device)
        if [[ $cur == sim:* ]]; then
            local path=${cur#sim:}
            local -a paths=()
            local p
            while IFS= read -r p; do
                if [[ -d $p ]]; then paths+=("sim:$p/"); elif [[ $p == *.sim ]]; then paths+=("sim:$p"); fi
            done < <(compgen -f -- "$path")
            _vantrel_reply "$cur" "${paths[@]}"
            compopt -o nospace 2>/dev/null
        else
            _vantrel_reply "$cur" usb sim:
            [[ ${COMPREPLY[*]} == sim: ]] && compopt -o nospace 2>/dev/null
        fi
        return
        ;;
    --serial)
        local -a serials=()
        local index serial rest
        while IFS=$'\t' read -r index serial rest; do
            [[ $serial =~ ^[0-9]+$ ]] && serials+=("$serial")
        done < <("$tool" "${global[@]}" devices 2>/dev/null)
        _vantrel_reply "$cur" "${serials[@]}"
        return
        ;;
    -o | --output | --raw | --block | --memory | --archive)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --type)
        _vantrel_reply "$cur" 1 2 3 4 5 6 7 8 9 10 11 12 13 130
        return
        ;;
    --index | --interval | --at | --delay | --usb-id | --name | --from | --to | --activation-energy | \
        --logging-since | --frozen-at | --high-alarm | --low-alarm | --rh-high-alarm | --rh-low-alarm | \
        --zero-adjust | --co-warning-level | --start)
        return
        ;;
    esac

    if ((${#command[@]} == 0)); then
        if [[ $cur == -* ]]; then
            _vantrel_reply "$cur" $(_vantrel_options "$tool")
        else
            local -a commands
            commands=($("$tool" --help 2>/dev/null | grep -oE '^  [a-z]+' | sort -u))
            _vantrel_reply "$cur" "${commands[@]}"
        fi
        return
    fi
    case ${command[0]} in
    archive | sim | factory)
        if ((${#command[@]} == 1)); then
            local -a actions
            actions=($("$tool" "${command[0]}" --help 2>/dev/null | grep -oE "^  ${command[0]} [a-z]+" | cut -d' ' -f4))
            _vantrel_reply "$cur" "${actions[@]}"
            return
        fi
        ;;
    esac
    if [[ $cur == -* ]]; then
        _vantrel_reply "$cur" $(_vantrel_options "$tool" "${command[@]}")
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _vantrel vantrel
