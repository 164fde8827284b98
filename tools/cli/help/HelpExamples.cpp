/*
 * Looks up the example command lines of a subcommand in a fixed table, for SubcommandFooter to
 * place under its "Examples:" heading.
 */
#include "cli/help/HelpExamples.h"

#include <map>

namespace cfdi33::cli {

// The key has to equal the name the subcommand is registered under, because the footer passes
// command.get_name(). A renamed subcommand whose key stays behind loses its examples without any
// error.
std::string HelpExamples(const std::string& subcommand) {
    // Built on the first call and kept for the life of the process. Each text ends with a newline,
    // as the footer appends the next option group or its own blank line directly after it; without
    // it the two would run together. Where a command is too long for one line, "\\\n" prints a
    // backslash and a line break, so the lines can be pasted into a shell as one command.
    static const std::map<std::string, std::string> examples{
        {"stamp",
         "  export CFDI33_URL=https://stamping.example CFDI33_TOKEN=...\n"
         "  cfdi33 stamp -o stamped/ invoice-1.xml invoice-2.xml\n"
         "  cfdi33 stamp -q -j 4 -o stamped/ sealed/*.xml\n"
         "  cfdi33 stamp -o - invoice.xml > stamped.xml\n"},
        {"sign-cancel",
         "  cfdi33 sign-cancel --cert csd.cer --key csd.key --password-file pass.txt \\\n"
         "      -u 6F35D3B5-3651-5370-BC2C-14CDBE384CD7 --reason 02 -o cancel.xml\n"
         "  cfdi33 sign-cancel ... -o - | cfdi33 cancel -\n"},
        {"sign-answer",
         "  cfdi33 sign-answer --cert csd.cer --key csd.key --password-file pass.txt \\\n"
         "      -u 6F35D3B5-3651-5370-BC2C-14CDBE384CD7 --pac-rfc SPR190613I52 --accept \\\n"
         "      -o answer.xml\n"},
        {"cancel",
         "  cfdi33 cancel cancel.xml\n"
         "  cfdi33 --json cancel --type 3.3 cancel.xml\n"},
        {"answer", "  cfdi33 answer answer.xml\n"},
        {"status",
         "  cfdi33 status stamped.xml\n"
         "  cfdi33 status --issuer EKU9003173C9 --receiver XAXX010101000 --total 1160.00 \\\n"
         "      --uuid 6F35D3B5-3651-5370-BC2C-14CDBE384CD7\n"},
        {"pending", "  cfdi33 pending XAXX010101000\n"},
        {"rfc",
         "  cfdi33 rfc EKU9003173C9 XAXX010101000\n"
         "  cfdi33 rfc --json EKU9003173C9\n"},
        {"exchange-rate", "  cfdi33 exchange-rate --currency USD --date 2024-01-31\n"},
        {"postal-date", "  cfdi33 postal-date 06600\n"},
        {"cert",
         "  cfdi33 cert csd.cer\n"
         "  cfdi33 cert csd.cer --key csd.key --password-file pass.txt\n"},
        {"seal",
         "  cfdi33 seal --cert csd.cer --key csd.key --password-file pass.txt \\\n"
         "      -o sealed.xml unsealed.xml\n"
         "  cfdi33 seal --cert csd.cer --key csd.key -j 4 --out sealed/ unsealed/\n"
         "  cfdi33 seal --cert csd.cer --key csd.key -o - - < unsealed.xml\n"},
        {"verify",
         "  cfdi33 verify sealed.xml\n"
         "  cfdi33 verify stamped.xml --stamp-cert stamp-signer.cer\n"},
        {"validate",
         "  cfdi33 validate --stamp-cert stamp-signer.cer received/\n"
         "  cfdi33 validate draft.xml\n"
         "  cfdi33 validate --no-seal-check unsealed.xml\n"
         "  cfdi33 -q validate --jobs 8 --registry rfc-registry.csv invoices/\n"},
        {"completion",
         "  cfdi33 completion bash > ~/.local/share/bash-completion/completions/cfdi33\n"
         "  source <(cfdi33 completion bash)\n"},
        {"help", "  cfdi33 help stamp\n"},
    };
    // find leaves an unknown name as a normal case: the result is an empty string, which the
    // footer takes as a sign to leave out the heading too.
    const auto found = examples.find(subcommand);
    return found == examples.end() ? std::string() : found->second;
}

}  // namespace cfdi33::cli
