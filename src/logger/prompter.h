#pragma once
// How the core speaks to the user. Every message box and question goes through a
// Prompter that the program supplies: a Qt one in the desktop programs, stderr in
// the command-line tool, a scripted one in tests.

#include <string_view>

enum class MessageIcon { Warning, Question, Error, Information };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    int Number; // 0 for the texts that have no number of their own
    std::string_view Text;
    MessageIcon Icon;
    MessageButtons Buttons;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer Ask(std::string_view text, MessageIcon icon, MessageButtons buttons) = 0;

    MessageAnswer Show(const Message& message) { return Ask(message.Text, message.Icon, message.Buttons); }
    MessageAnswer Show(int number);
};
