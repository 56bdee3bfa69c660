// ruleboard-seal CONF PLAIN OUT: enciphers the text of PLAIN into the container OUT with the pass
// phrase of the settings file CONF. Used to stage the demo profile.
#include "CryptFile.h"
#include "Settings.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ruleboard-seal CONF PLAIN OUT\n");
        return 2;
    }
    settings::SetConfigFile(argv[1]);
    CInlineString passPhrase;
    if (settings::GetContainerPassPhrase(passPhrase) != 0) {
        std::fprintf(stderr, "ruleboard-seal: %s holds no usable [Container] PassPhrase\n", argv[1]);
        return 1;
    }
    std::string text;
    if (settings::ReadTextFile(argv[2], text) != 0) {
        std::fprintf(stderr, "ruleboard-seal: cannot read %s\n", argv[2]);
        return 1;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (CryptFile::Save(passPhrase.GetText(), argv[3], CInlineString(text.c_str())) != 0) {
        std::fprintf(stderr, "ruleboard-seal: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
