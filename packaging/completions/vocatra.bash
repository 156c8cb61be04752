# bash completion for vocatra: its options, and the verbs and keys of `vocatra ctl`, the keys
# as the program itself lists them.

# The keys `vocatra ctl --help` lists; with "writable", those that can be set.
_vocatra_keys() {
    vocatra ctl --help 2>/dev/null | sed -n 's/^Keys: \(.*\)\.$/\1/p' | tr ',' '\n' |
        sed 's/^ *//' | if [[ $1 == writable ]]; then grep -v 'read only'; else cat; fi |
        sed 's/ .*//'
}

_vocatra() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ ${COMP_WORDS[1]} != ctl || COMP_CWORD -lt 2 ]]; then
        COMPREPLY=($(compgen -W "ctl --demo --trace --quit --probe --screenshot --page
            --verbose --help --version -boot" -- "$cur"))
        return
    fi
    local words=() word
    for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
        [[ $word == --json ]] || words+=("$word")
    done
    case ${#words[@]}:${words[0]} in
        0:*)
            COMPREPLY=($(compgen -W "status get set toggle profile reset led show quit watch --json --help" -- "$cur")) ;;
        1:get)
            COMPREPLY=($(compgen -W "$(_vocatra_keys)" -- "$cur")) ;;
        1:set)
            COMPREPLY=($(compgen -W "$(_vocatra_keys writable)" -- "$cur")) ;;
        1:toggle)
            COMPREPLY=($(compgen -W "$(_vocatra_keys writable | grep -E 'enabled|mute|boost|speakers-|test-tone')" -- "$cur")) ;;
        1:profile)
            COMPREPLY=($(compgen -W "save load follow unfollow" -- "$cur")) ;;
        1:reset)
            COMPREPLY=($(compgen -W "equalizer speakers" -- "$cur")) ;;
        1:led)
            COMPREPLY=($(compgen -W "press" -- "$cur")) ;;
        2:profile)
            [[ ${words[1]} == unfollow ]] || COMPREPLY=($(compgen -f -- "$cur")) ;;
        2:set)
            case ${words[1]} in
                *enabled | mic-mute | mic-boost | speakers-* | test-tone) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
                environment) COMPREPLY=($(compgen -W "Nothing Theater Bathroom LivingRoom
                    StoneGallery" -- "$cur")) ;;
            esac ;;
    esac
}
complete -o default -F _vocatra vocatra
