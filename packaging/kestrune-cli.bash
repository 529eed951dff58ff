# bash completion for kestrune-cli. Its options must match "kestrune-cli
# --help" (tests/tools/check-cli-docs.sh fails otherwise).

_kestrune_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        # After "--" every word is a file name: the default completion.
        [[ ${COMP_WORDS[i]} == -- ]] && return 0
    done
    case $prev in
        -l | --level)
            COMPREPLY=($(compgen -W "0 5 10 20 30 40 50 60 70 80 90 100" -- "$cur"))
            return 0
            ;;
        -o | --output)
            COMPREPLY=($(compgen -d -- "$cur"))
            return 0
            ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 1)")" -- "$cur"))
            return 0
            ;;
        --shard)
            return 0
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-l --level -o --output -j --jobs --json -q --quiet
            --never-larger --keep-structure --strip-location --shard --help --version --" -- "$cur"))
    fi
    return 0
}
complete -o default -o bashdefault -F _kestrune_cli kestrune-cli
