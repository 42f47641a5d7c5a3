// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

// Messages shaped like the ones sites send, per language, with the service a person would say
// they came from (nullptr: the message names none). The services are invented. Scored by the
// service naming's tests: at least 95 % named right, and never a name where there is none.
namespace tolvane::testing {

// One scored message: language is a code such as "en", or "*" for rows whose outcome depends on
// the sender rather than on one language; sender is what a phone shows as the sender; text is the
// body; service is the exact expected name or nullptr.
struct ServiceCase {
  const char* language;
  // When the sender is a name, the expected service is that sender as written, even if the text is
  // bare digits or Cyrillic, e.g. "TANDEM PAY" for "Code 5511". A sender that is an international
  // number, a short code such as "22395", or a generic word such as "Verify", "INFO", "SMS" or
  // "Unknown" names nothing, so the text decides; "SMS" with "[Orbitly] 553900 ..." expects
  // "Orbitly", while "Unknown" with "Your access code is 3391" expects nullptr.
  const char* sender;
  // Names are expected in the text's own casing and spacing, e.g. "Tandem Pay" from the text but
  // "TANDEM PAY" from a sender, and multiword names stay whole, as in "Brambleby Bank". Around a
  // name the text may put brackets ("[Zentrio]", "【Drovik】"), a leading colon ("Quillo:"), a
  // preposition ("for Quillo", "ل-Quillo") or a glued suffix, and only the name is expected:
  // "LoopChat-Code" and "Fernway-kod" give "LoopChat" and "Fernway". In "[Web발신]\n[Quillo] ..."
  // the first bracket yields nothing and the second gives "Quillo".
  const char* text;
  // nullptr where only generic words stand where a name could be: openers such as "Important:",
  // "Hello," or "Reminder:", a plain "Your verification code is", "OTP" in the Vietnamese and Thai
  // rows, "App" inside Chinese text, or numbers that are not codes, such as an order number, an
  // opt-out short code "60123" or a support phone number. A greeting does not block a later name,
  // though: "Dear customer, 664019 is your OTP for login to Brambleby" expects "Brambleby", and
  // "Welcome to Pellumo!" expects "Pellumo".
  const char* service;
};

// inline constexpr gives one shared definition to every file that includes this header, and the
// array's length comes from its initializers, so a new row needs no other change. Rows are grouped
// by language only for reading; each row's own language field is what matters, and the same body
// can appear under several senders and expect different services, as "482913" with the sender
// "Fernway" does.
inline constexpr ServiceCase kServiceCases[] = {
    // The sender is a name.
    {"*", "LoopChat", "Your code is 482913", "LoopChat"},
    {"*", "Fernway", "482913", "Fernway"},
    {"*", "TANDEM PAY", "Code 5511", "TANDEM PAY"},
    {"*", "quillo", "Ваш код 4411", "quillo"},
    // The sender is a number, a short code or a generic word: the text decides.
    {"*", "+15550100199", "Your verification code is 482913", nullptr},
    {"*", "22395", "Code: 1234", nullptr},
    {"*", "Verify", "Your code is 7731", nullptr},
    {"*", "INFO", "482913 is your code. Do not share it.", nullptr},
    {"*", "SMS", "[Orbitly] 553900 is your login code", "Orbitly"},
    {"*", "", "", nullptr},

    // English
    {"en", "+4915100000000", "Your LoopChat code is 482913. Don't share it.", "LoopChat"},
    {"en", "+4915100000000", "Your LoopChat verification code is: 482913", "LoopChat"},
    {"en", "+4915100000000", "LoopChat: 482913 is your verification code.", "LoopChat"},
    {"en", "+4915100000000", "[LoopChat] 318-274 is your login code. It expires in 10 minutes.", "LoopChat"},
    {"en", "+4915100000000", "<#> LoopChat: Your code is 482913 FA+9qCX9VSu", "LoopChat"},
    {"en", "+4915100000000", "G-482913 is your Veldormail verification code.", "Veldormail"},
    {"en", "+4915100000000", "Use 771 204 to sign in to Fernway. Never share this code.", "Fernway"},
    {"en", "+4915100000000", "Use 771204 to verify your Fernway account.", "Fernway"},
    {"en", "+4915100000000", "482913 is your Tandem Pay code", "Tandem Pay"},
    {"en", "+4915100000000", "Your Orbitly code: K7Q2XP", "Orbitly"},
    {"en", "+4915100000000", "Your verification code for Quillo is 5106.", "Quillo"},
    {"en", "+4915100000000", "Dear customer, 664019 is your OTP for login to Brambleby. Do not share.", "Brambleby"},
    {"en", "+4915100000000", "Zentrio verification code: 302118", "Zentrio"},
    {"en", "+4915100000000", "Your Noctavo login code is 4410", "Noctavo"},
    {"en", "+4915100000000", "Your verification code is 482913", nullptr},
    {"en", "+4915100000000", "482913 is your code. Do not share it with anyone.", nullptr},
    {"en", "+4915100000000", "Code: 1234", nullptr},
    {"en", "+4915100000000", "Your one-time password is 90417362. Valid for 5 min.", nullptr},
    {"en", "+4915100000000", "Your order #40218 has shipped.", nullptr},
    {"en", "+4915100000000", "Important: your code is 5521", nullptr},
    {"en", "+4915100000000", "Hello, your code is 4471.", nullptr},
    {"en", "+4915100000000", "Your code is 4827. Reply STOP to 60123 to opt out.", nullptr},
    {"en", "+4915100000000", "Call us at +1 415 555 0199 for support.", nullptr},
    {"en", "+4915100000000", "Enter 5106 in the app to continue.", nullptr},

    // German
    {"de", "+4915100000000", "Dein LoopChat-Code lautet 482913.", "LoopChat"},
    {"de", "+4915100000000", "Ihr Bestätigungscode für Fernway lautet 5106.", "Fernway"},
    {"de", "+4915100000000", "Quillo: Dein Code ist 771204", "Quillo"},
    {"de", "+4915100000000", "Ihr Code lautet 482913. Geben Sie ihn nicht weiter.", nullptr},
    {"de", "+4915100000000", "Geben Sie den Code 5106 ein.", nullptr},
    {"de", "+4915100000000", "Ihr Code für das Konto: 4410", nullptr},

    // French
    {"fr", "+33600000000", "Votre code LoopChat est 482913", "LoopChat"},
    {"fr", "+33600000000", "Votre code de vérification Orbitly : 5106", "Orbitly"},
    {"fr", "+33600000000", "482913 est votre code de connexion Fernway", "Fernway"},
    {"fr", "+33600000000", "Votre code de vérification est 482913", nullptr},

    // Spanish
    {"es", "+34600000000", "Tu código de LoopChat es 482913", "LoopChat"},
    {"es", "+34600000000", "Tu código de verificación de Quillo es 5106", "Quillo"},
    {"es", "+34600000000", "Tu código de verificación es 5106", nullptr},

    // Portuguese
    {"pt", "+5511900000000", "Seu código Fernway é 482913", "Fernway"},
    {"pt", "+5511900000000", "O seu código de verificação é 5106", nullptr},

    // Italian
    {"it", "+393000000000", "Il tuo codice Orbitly è 482913", "Orbitly"},
    {"it", "+393000000000", "Il tuo codice di verifica è 482913", nullptr},

    // Dutch
    {"nl", "+31600000000", "Je LoopChat-code is 482913", "LoopChat"},
    {"nl", "+31600000000", "Je verificatiecode is 482913", nullptr},

    // Polish
    {"pl", "+48500000000", "Twój kod Quillo to 482913", "Quillo"},
    {"pl", "+48500000000", "Twój kod weryfikacyjny to 482913", nullptr},

    // Turkish
    {"tr", "+905000000000", "LoopChat doğrulama kodunuz: 482913", "LoopChat"},
    {"tr", "+905000000000", "Doğrulama kodunuz: 482913", nullptr},

    // Russian and Ukrainian
    {"ru", "+79000000000", "Ваш код LoopChat: 482913", "LoopChat"},
    {"ru", "+79000000000", "Код подтверждения Fernway: 5106. Никому не сообщайте.", "Fernway"},
    {"ru", "+79000000000", "482913 — ваш код для входа в Quillo", "Quillo"},
    {"ru", "+79000000000", "Ваш код подтверждения: 482913", nullptr},
    {"uk", "+380500000000", "Ваш код Orbitly: 482913", "Orbitly"},
    {"uk", "+380500000000", "Ваш код підтвердження: 482913", nullptr},

    // Chinese, Japanese, Korean
    {"zh", "106900000", "【LoopChat】您的验证码是482913，5分钟内有效。", "LoopChat"},
    {"zh", "106900000", "您的LoopChat验证码是482913", "LoopChat"},
    {"zh", "106900000", "验证码：482913，请勿泄露。", nullptr},
    {"zh", "106900000", "请在App中输入验证码482913", nullptr},
    {"ja", "+81900000000", "Fernwayの認証コードは482913です", "Fernway"},
    {"ja", "+81900000000", "認証コード：482913", nullptr},
    {"ko", "+821000000000", "[Web발신]\n[Quillo] 인증번호 [482913]", "Quillo"},
    {"ko", "+821000000000", "[Web발신]\n인증번호 [482913]을 입력해주세요", nullptr},

    // Arabic, Persian, Hebrew, Hindi
    {"ar", "+966500000000", "رمز التحقق الخاص بك في LoopChat هو 482913", "LoopChat"},
    {"ar", "+966500000000", "رمز التحقق الخاص بك هو 482913", nullptr},
    {"fa", "+989000000000", "کد تایید Orbitly شما: 482913", "Orbitly"},
    {"he", "+972500000000", "קוד האימות שלך ל-Quillo הוא 482913", "Quillo"},
    {"hi", "+919000000000", "आपका Fernway सत्यापन कोड 482913 है", "Fernway"},
    {"hi", "+919000000000", "आपका सत्यापन कोड 482913 है", nullptr},

    // Vietnamese, Indonesian, Swedish, Greek
    {"vi", "+84900000000", "Mã xác minh LoopChat của bạn là 482913", "LoopChat"},
    {"id", "+62800000000", "Kode verifikasi Quillo Anda adalah 482913", "Quillo"},
    {"id", "+62800000000", "Kode verifikasi Anda adalah 482913", nullptr},
    {"sv", "+46700000000", "Din Fernway-kod är 482913", "Fernway"},
    {"el", "+306900000000", "Ο κωδικός σας για το Orbitly είναι 482913", "Orbitly"},
    // More of each kind, written after the rules above were settled.
    {"en", "+4915100000000", "Welcome to Pellumo! Your code is 330918.", "Pellumo"},
    {"en", "+4915100000000", "Drovik: use code 771204 to confirm your phone number.", "Drovik"},
    {"en", "+4915100000000", "Your Mirelle security code is 5521. It expires in 10 minutes.", "Mirelle"},
    {"en", "+4915100000000", "Enter 4410 to log in to your Noctavo account.", "Noctavo"},
    {"en", "+4915100000000", "Your Brambleby Bank one-time passcode is 90417362", "Brambleby Bank"},
    {"en", "+4915100000000", "[Zentrio] Your sign-in code: 662201", "Zentrio"},
    {"en", "+4915100000000", "Your login code is 662201. If this wasn't you, reset your password.", nullptr},
    {"en", "+4915100000000", "Reminder: your appointment is on Monday at 10:30.", nullptr},
    {"en", "+4915100000000", "Thanks for your purchase! Receipt 88213.", nullptr},
    {"en", "+4915100000000", "You have 2 new messages. Log in to read them.", nullptr},
    {"en", "Unknown", "Your access code is 3391", nullptr},
    {"de", "+4915100000000", "Drovik: Ihr Anmeldecode lautet 330918", "Drovik"},
    {"de", "+4915100000000", "Verwenden Sie 771204, um sich bei Pellumo anzumelden.", "Pellumo"},
    {"de", "+4915100000000", "Ihr Sicherheitscode: 5521. Er ist 10 Minuten gültig.", nullptr},
    {"fr", "+33600000000", "[Mirelle] Votre code de connexion : 662201", "Mirelle"},
    {"fr", "+33600000000", "Utilisez le code 4410 pour vous connecter.", nullptr},
    {"es", "+34600000000", "Noctavo: tu código es 330918", "Noctavo"},
    {"es", "+34600000000", "No compartas este código: 771204", nullptr},
    {"it", "+393000000000", "Usa il codice 5521 per accedere a Zentrio", "Zentrio"},
    {"pt", "+5511900000000", "Seu código de acesso é 4410. Não compartilhe.", nullptr},
    {"ru", "+79000000000", "Pellumo: код для входа 330918", "Pellumo"},
    {"ru", "+79000000000", "Никому не сообщайте этот код: 771204", nullptr},
    {"zh", "106900000", "【Drovik】验证码662201，用于登录，10分钟内有效。", "Drovik"},
    {"zh", "106900000", "您的验证码为330918，请勿告诉他人。", nullptr},
    {"ja", "+81900000000", "【Mirelle】確認コード：5521", "Mirelle"},
    {"ko", "+821000000000", "Noctavo 인증번호는 4410입니다", "Noctavo"},
    {"ar", "+966500000000", "لا تشارك هذا الرمز: 771204", nullptr},
    {"tr", "+905000000000", "Zentrio giriş kodunuz 662201", "Zentrio"},
    {"pl", "+48500000000", "Kod do logowania w Drovik: 330918", "Drovik"},
    {"vi", "+84900000000", "Mã OTP của bạn là 5521. Không chia sẻ mã này.", nullptr},
    {"th", "+66800000000", "รหัส OTP ของ Pellumo คือ 4410", "Pellumo"},
    {"th", "+66800000000", "รหัส OTP ของคุณคือ 4410", nullptr},
};

}  // namespace tolvane::testing
