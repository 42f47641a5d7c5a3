// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <span>

// Messages shaped like the ones sites send, per language, with the code a person would type
// (nullptr: the message holds none). Shared by the extractor's tests and its evaluation program.
namespace tolvane::testing {

// One labelled message: the text to scan, the code a person would type from it, and the language
// tag it is filed under. It is a plain aggregate of three raw pointers, so whole tables of it can
// be constant-initialised from string literals inside a header. No member owns memory: each points
// at a literal with static storage duration. The same text can be written as two separate literals
// in two tables, and identical literals are not guaranteed to share an address. Any check on text
// or code must therefore compare contents, not pointers.
struct CodeCase {
  // Short lowercase tag: two letters such as "en" or "pt", or three such as "pcm" and "yue". It is
  // never null in these tables. It does not group rows uniquely: "zh" covers both the simplified
  // and the traditional messages, and "ja" rows sit in more than one block. The tag does not
  // promise that the text uses only that language. Many texts mix in Latin brand names and "OTP",
  // and some "vi" and "ru" rows are written without diacritics or in Latin letters.
  const char* language;
  // The message as a site would send it, never null, with multi-byte script text kept and line
  // breaks kept as "\n" or "\r\n". It may be nothing but the code ("553900"). It may also carry
  // times, dates, amounts, phone numbers, URLs, order or booking references, or an app hash beside
  // the code or in place of one. The expected code can sit before, after or between such numbers,
  // so position alone does not pick it.
  const char* text;
  // The answer in the form a person would type it. Spaces and hyphens inside the code are dropped:
  // "318-274" gives "318274", "33 41 90" gives "334190" and "5G7K-2P9Q" gives "5G7K2P9Q". A
  // leading "G-" is not part of it. Digits of other scripts become ASCII: "５５１９０２" gives "551902".
  // Letter case and leading zeros are kept, as in "7Hq4Zr" and "0042", which is why this is a
  // string and not a number. nullptr means no code, even where the word "code" appears, as in
  // "promo code SAVE2024" or "Your code expires in 10min".
  const char* code;
};

// The main corpus, grouped by language and then by the blocks its own comments mark. Being inline
// constexpr, every translation unit that includes this header shares one object, fixed at compile
// time, and its length comes from the initialiser (std::size gives it). Rows with and without a
// code are mixed so that both missed and spurious codes show up. Several rows have two numbers
// where only one is the code. "Your code is 4827. Reply STOP to 60123" expects "4827", and the
// shipped-order row with 5512034 expects the delivery code "4471". "Your 553900 points expire
// soon!" expects none.
inline constexpr CodeCase kCodeCases[] = {
    // English
    {"en", "Your Tandem Pay verification code is 482913. Don't share it with anyone.", "482913"},
    {"en", "G-7986 is your Veldormail verification code.", "7986"},
    {"en", "Welcome to Tandem Pay! Enter code 5106 in the app.", "5106"},
    {"en", "[Quillo] 318-274 is your login code. It expires in 10 minutes.", "318274"},
    {"en", "Use 771 204 to sign in to Fernway. Never share this code.", "771204"},
    {"en", "Your Orbitly code: K7Q2XP", "K7Q2XP"},
    {"en", "Your one-time password is 90417362. Valid for 5 min.", "90417362"},
    {"en", "Acme: your security code is 2024. If you didn't request it, ignore this message.", "2024"},
    {"en", "Your PIN for Luma Bank is 7731", "7731"},
    {"en", "OTP 664019 for txn of USD 1500.00 at CORNER SHOP. Do not share.", "664019"},
    {"en", "Verify your phone: 552188 (valid 15 minutes) - Pathwise", "552188"},
    {"en", "Your code is 4827. Reply STOP to 60123 to opt out.", "4827"},
    {"en", "553900", "553900"},
    {"en", "Sign-in attempt from Berlin at 14:32. Code: 380155. Not you? Visit https://acme.test/secure", "380155"},
    {"en", "Your parcel 7719 0023 4410 5532 will arrive on 12/05/2024 between 10:00 and 14:00.", nullptr},
    {"en", "Your order #40218 has shipped. Track it at https://shop.test/t/883412", nullptr},
    {"en", "Payment of $1250 to Greenleaf received on 2024-03-18. Balance: $3400.", nullptr},
    {"en", "Call us at +1 415 555 0199 or 0800 123 4567 for support.", nullptr},
    {"en", "Use promo code SAVE2024 for 20% off your next order!", nullptr},
    {"en", "Your card ending 4421 was charged 39.99 EUR on 03/11.", nullptr},
    {"en", "Meeting moved to 1530 tomorrow, room 4012.", nullptr},
    {"en", "Happy New Year 2025 from all of us at Fernway!", nullptr},
    {"en", "Tracking number 1Z999AA10123456784: out for delivery.", nullptr},
    {"en", "Your code expires in 10min. Request a new one in the app.", nullptr},

    // German
    {"de", "Ihr Bestätigungscode lautet 739104. Geben Sie ihn nicht weiter.", "739104"},
    {"de", "Dein Anmeldecode für Fernway: 5521", "5521"},
    {"de", "Ihre mTAN für die Überweisung an M. Weber lautet 618 402.", "618402"},
    {"de", "Code 204-881 ist Ihr Sicherheitscode. Er ist 10 Minuten gültig.", "204881"},
    {"de", "Verwende 993187, um dich bei Quillo anzumelden.", "993187"},
    {"de", "Ihr Einmalpasswort: 7Hq4Zr. Gültig bis 18:45 Uhr.", "7Hq4Zr"},
    {"de", "Ihre Bestellung 302119 wurde am 12.03.2024 versandt.", nullptr},
    {"de", "Ihr Paket mit der Sendungsnummer 00340434161094042557 kommt morgen.", nullptr},
    {"de", "Rufen Sie uns an: 030 1234567. Montag bis Freitag 9-18 Uhr.", nullptr},
    {"de", "Ihre Rechnung über 249,90 € ist fällig am 01.04.", nullptr},
    {"de", "Mit dem Gutscheincode HERBST25 sparen Sie 25 %.", nullptr},
    {"de", "Besuchen Sie uns in der Hauptstraße 12, 10115 Berlin.", nullptr},

    // Russian
    {"ru", "Ваш код подтверждения: 4821. Никому его не сообщайте.", "4821"},
    {"ru", "Код для входа в Fernway: 551 902", "551902"},
    {"ru", "Никому не говорите код 77310! Его спрашивают только мошенники.", "77310"},
    {"ru", "Пароль: 8264. Списание 1500 руб. с карты *4421", "8264"},
    {"ru", "Код:4821.Никому не сообщайте", "4821"},
    {"ru", "Одноразовый пароль 904117 для подтверждения платежа.", "904117"},
    {"ru", "Ваш заказ 55128 передан в доставку 15.03.2024", nullptr},
    {"ru", "Баланс карты *4421: 12 500,00 р. Покупка 1990 р.", nullptr},
    {"ru", "Звоните: 8 800 555-35-35, с 9:00 до 21:00", nullptr},
    {"ru", "Промокод ВЕСНА2024 даёт скидку 15% до 31 марта.", nullptr},
    {"ru", "Трек-номер посылки RA644000001RU, отследить на https://track.test/", nullptr},

    // Spanish
    {"es", "Tu código de verificación de Quillo es 612004", "612004"},
    {"es", "Tu código es 4417. No lo compartas con nadie.", "4417"},
    {"es", "Fernway: usa el código 283-119 para iniciar sesión.", "283119"},
    {"es", "Tu clave de acceso temporal: 90213", "90213"},
    {"es", "Código de confirmación: QX7K29", "QX7K29"},
    {"es", "Tu pedido 448120 llegará el 15/03/2024.", nullptr},
    {"es", "Compra por 1500 MXN en Tiendas Norvo con tarjeta terminada en 4421.", nullptr},
    {"es", "Llámanos al +34 912 345 678 de 9:00 a 18:00.", nullptr},
    {"es", "Usa el código promocional VERANO2024 y ahorra un 20%.", nullptr},

    // French
    {"fr", "Votre code de vérification est 518207.", "518207"},
    {"fr", "Fernway : votre code de connexion est 33 41 90", "334190"},
    {"fr", "Code: 7719. Ne le communiquez à personne.", "7719"},
    {"fr", "Votre mot de passe temporaire : 4HX9QZ", "4HX9QZ"},
    {"fr", "Votre commande n° 402118 a été expédiée le 12/03/2024.", nullptr},
    {"fr", "Votre colis 6A12345678901 est en cours de livraison, suivi sur https://suivi.test/6A123", nullptr},
    {"fr", "Utilisez le code promo PRINTEMPS24 pour 15 € de réduction.", nullptr},
    {"fr", "Appelez le 01 23 45 67 89 avant 17h30.", nullptr},

    // Portuguese
    {"pt", "Seu código de verificação Quillo é 702114", "702114"},
    {"pt", "Fernway: sua senha temporária é 5518.", "5518"},
    {"pt", "Use o código 391-552 para entrar.", "391552"},
    {"pt", "Código de confirmação: 880412. Não compartilhe.", "880412"},
    {"pt", "Seu pedido 88123 foi enviado. Código de rastreamento: BR123456789BR", nullptr},
    {"pt", "Compra aprovada: R$ 1.250,00 no cartão final 4421.", nullptr},
    {"pt", "Ligue para (11) 4004-1234 das 8h às 20h.", nullptr},

    // Chinese
    {"zh", "【千路】您的验证码为：482913，5分钟内有效，请勿泄露。", "482913"},
    {"zh", "验证码 7731，用于登录千路账号，请勿告诉他人。", "7731"},
    {"zh", "您的动态密码是 905512，有效期10分钟。", "905512"},
    {"zh", "【千路】验证码：8821。如非本人操作，请忽略。", "8821"},
    {"zh", "您的订单 20240315 已发货，快递单号 SF1234567890。", nullptr},
    {"zh", "您尾号4421的账户于3月15日消费1500元。", nullptr},
    {"zh", "客服电话 400-820-8820，工作时间 9:00-18:00。", nullptr},

    // Japanese
    {"ja", "【フェルンウェイ】認証コード：482913　有効期限は10分です。", "482913"},
    {"ja", "確認コードは 7731 です。このコードを他人に教えないでください。", "7731"},
    {"ja", "ログイン用の認証番号：５５１９０２", "551902"},
    {"ja", "ワンタイムパスワード 90417 を入力してください。", "90417"},
    {"ja", "ご注文番号 2024031512 の商品を発送しました。", nullptr},
    {"ja", "お支払い金額 3500円 を受け付けました。", nullptr},
    {"ja", "お問い合わせは 0120-123-456 まで（平日 10:00〜18:00）。", nullptr},

    // Italian
    {"it", "Il tuo codice di verifica Quillo è 482913. Non condividerlo con nessuno.", "482913"},
    {"it", "Fernway: usa il codice 5519 per accedere. Scade tra 10 minuti.", "5519"},
    {"it", "Codice OTP: 907312. Valido per 5 minuti.", "907312"},
    {"it", "Il tuo ordine 448120 è stato spedito e arriverà il 15/03.", nullptr},
    {"it", "Usa il codice sconto ESTATE24 per avere il 20% di sconto.", nullptr},
    {"it", "La tua prenotazione n. 552091 è confermata per il 20/07.", nullptr},

    // Dutch
    {"nl", "Je verificatiecode is 318274. Deel deze code met niemand.", "318274"},
    {"nl", "Gebruik 7731 om in te loggen bij Fernway.", "7731"},
    {"nl", "Uw inlogcode: 55 21 90", "552190"},
    {"nl", "Uw bestelling 302119 is verzonden. Volg uw pakket via de app.", nullptr},
    {"nl", "Met kortingscode LENTE25 krijgt u 25% korting.", nullptr},

    // Polish
    {"pl", "Twój kod weryfikacyjny to 482913. Nie udostępniaj go nikomu.", "482913"},
    {"pl", "Kod do logowania w Fernway: 5521. Ważny 5 minut.", "5521"},
    {"pl", "Hasło jednorazowe: 904117", "904117"},
    {"pl", "Twoje zamówienie nr 448120 zostało wysłane.", nullptr},
    {"pl", "Przesyłka 1Z994471 zostanie doręczona jutro między 10:00 a 14:00.", nullptr},
    {"pl", "Użyj kodu rabatowego WIOSNA20 i oszczędź 20%.", nullptr},

    // Czech
    {"cs", "Váš ověřovací kód je 482913. Nikomu ho nesdělujte.", "482913"},
    {"cs", "Kód pro přihlášení: 7731", "7731"},
    {"cs", "Vaše objednávka č. 302119 byla odeslána.", nullptr},
    {"cs", "Slevový kód JARO2024 platí do konce měsíce.", nullptr},

    // Slovak
    {"sk", "Váš overovací kód je 551902.", "551902"},
    {"sk", "Kód na prihlásenie do Fernway: 4417", "4417"},
    {"sk", "Vaša objednávka 448120 bola odoslaná.", nullptr},

    // Slovenian
    {"sl", "Vaša koda za preverjanje je 318274.", "318274"},
    {"sl", "Koda za prijavo: 5521. Ne delite je z nikomer.", "5521"},
    {"sl", "Vaše naročilo 302119 je bilo odposlano.", nullptr},

    // Croatian
    {"hr", "Vaš kod za potvrdu je 482913.", "482913"},
    {"hr", "Kod za prijavu u Fernway: 7731. Vrijedi 10 minuta.", "7731"},
    {"hr", "Vaša narudžba 448120 je poslana.", nullptr},

    // Bulgarian
    {"bg", "Вашият код за потвърждение е 482913. Не го споделяйте.", "482913"},
    {"bg", "Код за вход във Fernway: 5521", "5521"},
    {"bg", "Вашата поръчка 302119 е изпратена.", nullptr},
    {"bg", "Пратката ви 55128 ще бъде доставена утре.", nullptr},

    // Ukrainian
    {"uk", "Ваш код підтвердження: 482913. Нікому його не повідомляйте.", "482913"},
    {"uk", "Код для входу у Fernway: 551 902", "551902"},
    {"uk", "Ваше замовлення 55128 передано в доставку.", nullptr},
    {"uk", "Оплата 1500 грн пройшла успішно.", nullptr},

    // Greek
    {"el", "Ο κωδικός επαλήθευσης σας είναι 482913.", "482913"},
    {"el", "ΚΩΔΙΚΟΣ ΣΥΝΔΕΣΗΣ: 7731. Μην τον μοιραστείτε.", "7731"},
    {"el", "Η παραγγελία σας 302119 απεστάλη.", nullptr},
    {"el", "Η κράτηση 552091 επιβεβαιώθηκε για τις 20/07.", nullptr},

    // Hungarian
    {"hu", "Az ellenőrző kódod: 482913. Ne oszd meg senkivel.", "482913"},
    {"hu", "Fernway bejelentkezési kód: 5521", "5521"},
    {"hu", "A rendelésed (302119) feladásra került.", nullptr},
    {"hu", "A csomagod ma 14:00 és 16:00 között érkezik.", nullptr},

    // Romanian
    {"ro", "Codul tău de verificare este 482913.", "482913"},
    {"ro", "Fernway: codul de autentificare este 7731. Nu îl divulga.", "7731"},
    {"ro", "Comanda ta 448120 a fost expediată.", nullptr},
    {"ro", "Folosește codul de reducere TOAMNA20 pentru 20% reducere.", nullptr},

    // Swedish
    {"sv", "Din verifieringskod är 482913.", "482913"},
    {"sv", "Använd 5521 för att logga in på Fernway.", "5521"},
    {"sv", "Din beställning 302119 har skickats.", nullptr},
    {"sv", "Ditt paket med spårningsnummer 55128 levereras i morgon.", nullptr},

    // Danish
    {"da", "Din bekræftelseskode er 318274.", "318274"},
    {"da", "Fernway-kode: 7731. Del den ikke med andre.", "7731"},
    {"da", "Din ordre 448120 er afsendt.", nullptr},

    // Finnish
    {"fi", "Vahvistuskoodisi on 482913.", "482913"},
    {"fi", "Fernway-kirjautumiskoodi: 5521. Älä kerro sitä kenellekään.", "5521"},
    {"fi", "Tilauksesi 302119 on lähetetty.", nullptr},
    {"fi", "Pakettisi 55128 on noudettavissa.", nullptr},

    // Estonian
    {"et", "Sinu kinnituskood on 482913.", "482913"},
    {"et", "Fernway sisselogimise kood: 7731", "7731"},
    {"et", "Sinu tellimus 302119 on teele pandud.", nullptr},

    // Latvian
    {"lv", "Jūsu verifikācijas kods ir 482913.", "482913"},
    {"lv", "Fernway pieslēgšanās kods: 5521", "5521"},
    {"lv", "Jūsu pasūtījums 302119 ir nosūtīts.", nullptr},

    // Lithuanian
    {"lt", "Jūsų patvirtinimo kodas: 482913.", "482913"},
    {"lt", "Fernway prisijungimo kodas 7731. Niekam jo nesakykite.", "7731"},
    {"lt", "Jūsų užsakymas 302119 išsiųstas.", nullptr},

    // Irish
    {"ga", "Is é 482913 do chód fíoraithe.", "482913"},
    {"ga", "Cód logála isteach Fernway: 5521", "5521"},
    {"ga", "Tá d'ordú 302119 seolta.", nullptr},

    // Maltese
    {"mt", "Il-kodiċi tal-verifika tiegħek huwa 482913.", "482913"},
    {"mt", "Fernway: il-kodiċi tiegħek huwa 7731", "7731"},
    {"mt", "L-ordni tiegħek 302119 intbagħtet.", nullptr},

    // Turkish
    {"tr", "Doğrulama kodunuz: 482913. Kimseyle paylaşmayın.", "482913"},
    {"tr", "Giriş kodunuz: 771203'tür.", "771203"},
    {"tr", "Fernway şifreniz 5521. Bu şifreyi kimseyle paylaşmayın.", "5521"},
    {"tr", "Siparişiniz 448120 kargoya verildi.", nullptr},
    {"tr", "1500 TL tutarındaki ödemeniz alındı.", nullptr},
    {"tr", "%20 indirim için kupon kodu: BAHAR20", nullptr},

    // Indonesian
    {"id", "Kode verifikasi Anda adalah 482913. Jangan berikan kode ini kepada siapa pun.", "482913"},
    {"id", "JANGAN BERIKAN KODE INI KE SIAPAPUN. Kode OTP Fernway: 5521", "5521"},
    {"id", "Pesanan Anda 448120 telah dikirim.", nullptr},
    {"id", "Gunakan kode promo HEMAT20 untuk diskon 20%.", nullptr},

    // Malay
    {"ms", "Kod pengesahan anda ialah 482913.", "482913"},
    {"ms", "Tempahan anda 552091 telah disahkan.", nullptr},

    // Javanese
    {"jv", "Kode verifikasi sampeyan yaiku 318274.", "318274"},

    // Tagalog
    {"tl", "Ang iyong verification code ay 482913. Huwag itong ibahagi.", "482913"},
    {"tl", "Ang iyong order 448120 ay naipadala na.", nullptr},

    // Vietnamese
    {"vi", "Mã xác thực của bạn là 482913. Không chia sẻ mã này với bất kỳ ai.", "482913"},
    {"vi", "Ma OTP cua ban la 5521. Het han sau 5 phut.", "5521"},
    {"vi", "Đơn hàng 448120 của bạn đã được giao cho đơn vị vận chuyển.", nullptr},
    {"vi", "Nhập mã giảm giá GIAM20 để được giảm 20%.", nullptr},

    // Korean
    {"ko", "[Fernway] 인증번호 [482913]를 입력해주세요.", "482913"},
    {"ko", "본인확인 인증번호는 5521입니다. 타인에게 알려주지 마세요.", "5521"},
    {"ko", "주문번호 2024031512 상품이 발송되었습니다.", nullptr},
    {"ko", "결제금액 35000원이 승인되었습니다.", nullptr},

    // Thai
    {"th", "รหัส OTP ของคุณคือ 482913 (Ref: ABCD) ห้ามเปิดเผยรหัสนี้", "482913"},
    {"th", "รหัสยืนยัน Fernway: 5521", "5521"},
    {"th", "คำสั่งซื้อ 448120 ของคุณถูกจัดส่งแล้ว", nullptr},

    // Hindi
    {"hi", "आपका सत्यापन कोड 482913 है। इसे किसी के साथ साझा न करें।", "482913"},
    {"hi", "Fernway में लॉगिन के लिए OTP: ४८२९१३", "482913"},
    {"hi", "आपका ऑर्डर 448120 भेज दिया गया है।", nullptr},
    {"hi", "₹1500 का भुगतान सफल रहा।", nullptr},

    // Marathi
    {"mr", "तुमचा पडताळणी कोड 551902 आहे.", "551902"},
    {"mr", "तुमची ऑर्डर 448120 पाठवली आहे.", nullptr},

    // Bengali
    {"bn", "আপনার যাচাইকরণ কোড ৪৮২৯১৩। কাউকে জানাবেন না।", "482913"},
    {"bn", "Fernway লগইন OTP: 5521", "5521"},
    {"bn", "আপনার অর্ডার 448120 পাঠানো হয়েছে।", nullptr},

    // Telugu
    {"te", "మీ ధృవీకరణ కోడ్ 482913.", "482913"},
    {"te", "మీ ఆర్డర్ 448120 పంపబడింది.", nullptr},

    // Tamil
    {"ta", "உங்கள் சரிபார்ப்பு குறியீடு 482913.", "482913"},
    {"ta", "உங்கள் ஆர்டர் 448120 அனுப்பப்பட்டது.", nullptr},

    // Kannada
    {"kn", "ನಿಮ್ಮ ಪರಿಶೀಲನಾ ಕೋಡ್ 482913.", "482913"},

    // Gujarati
    {"gu", "તમારો ચકાસણી કોડ 482913 છે.", "482913"},

    // Punjabi
    {"pa", "ਤੁਹਾਡਾ ਪੁਸ਼ਟੀ ਕੋਡ 482913 ਹੈ।", "482913"},

    // Urdu
    {"ur", "آپ کا تصدیقی کوڈ 482913 ہے۔", "482913"},
    {"ur", "آپ کا آرڈر 448120 روانہ کر دیا گیا ہے۔", nullptr},

    // Persian
    {"fa", "کد تایید شما: ۵۲۸۱۹۴", "528194"},
    {"fa", "رمز یکبار مصرف ورود: 5521", "5521"},
    {"fa", "سفارش شما به شماره 448120 ارسال شد.", nullptr},

    // Arabic
    {"ar", "رمز التحقق الخاص بك هو ٤٨٢٩١٣. لا تشاركه مع أحد.", "482913"},
    {"ar", "كود تفعيل حسابك في Fernway هو 5521", "5521"},
    {"ar", "تم شحن طلبك رقم 448120 وسيصل خلال 3 أيام.", nullptr},
    {"ar", "تم خصم 1500 ريال من بطاقتك المنتهية بـ 4421.", nullptr},

    // Hebrew
    {"he", "קוד האימות שלך הוא 482913", "482913"},
    {"he", "ההזמנה שלך 448120 נשלחה.", nullptr},

    // Swahili
    {"sw", "Msimbo wako wa uthibitisho ni 482913. Usimpe mtu yeyote.", "482913"},
    {"sw", "Agizo lako 448120 limetumwa.", nullptr},

    // Hausa
    {"ha", "Lambar tabbatarwarka ita ce 482913.", "482913"},

    // Amharic
    {"am", "የማረጋገጫ ኮድዎ 482913 ነው።", "482913"},

    // Chinese, traditional
    {"zh", "【千路】您的驗證碼為 482913，5分鐘內有效。", "482913"},
    {"zh", "您的訂單 448120 已發貨。", nullptr},

    // Japanese
    {"ja", "【フェルンウェイ】ログイン用の確認コードは 5521 です。", "5521"},

    // Nigerian Pidgin
    {"pcm", "Your Fernway code na 482913. No share am with anybody.", "482913"},

    // More messages of every kind, grouped by language: services' phrasings, amounts, dates and
    // references around the code, and messages that hold none.
    {"en", "123456 is your Glimmer code. Don't share it.", "123456"},
    {"en", "Your Glimmer verification code is: 482-913", "482913"},
    {"en", "Glimmer: Your security code is 553900. It expires in 10 minutes. Reply HELP for help, STOP to cancel.",
     "553900"},
    {"en", "Use verification code 7731 for Glimmer authentication.", "7731"},
    {"en", "Hi Anna, your appointment at 14:30 on 12/06 is confirmed. Ref 88231.", nullptr},
    {"en", "You have 3 new messages. Visit glimmer.test to read them.", nullptr},
    {"en", "Your balance is $1,234.56 as of 03/14.", nullptr},
    {"en", "Glimmer: 48291 is your confirmation code", "48291"},
    {"en", "Do not share this code with anyone: 662017 - Glimmer", "662017"},
    {"en", "Your Glimmer PIN reset code is 0042", "0042"},
    {"en", "Your one-time passcode (OTP) is 905512 for transaction at AMAZING STORE of INR 499.00 on 14-03-2024.",
     "905512"},
    {"en", "Dear customer, 552019 is the OTP for your login. Valid for 3 mins. Do not share with anyone. -Bank",
     "552019"},
    {"en", "Dear Customer, your OTP for login is 771204. Do not share it with anyone.", "771204"},
    {"en", "Your Glimmer code: 4417\nDon't share this code with anyone; we'll never ask for it.", "4417"},
    {"en", "Your package 44712 will be delivered today by 6 PM.", nullptr},
    {"en",
     "Your Glimmer account was accessed from a new device on 14 Mar 2024. If this was not you, call 0800 555 0199.",
     nullptr},
    {"en", "Your Rideway driver Sam is arriving in 3 min. License plate 7XKL221.", nullptr},
    {"en", "Flight GL402 from LHR to JFK is delayed. New departure 18:45, gate B12.", nullptr},
    {"en", "Your electricity bill of 84.20 is due on 21 March. Account 55120934.", nullptr},
    {"en", "Congratulations! You've won 5000 points. Code expires 31/12.", nullptr},
    {"en", "Your Glimmer login code is 7731 and expires at 10:45.", "7731"},
    {"en", "Glimmer: please verify your email with code 3391 (valid for 24 hours)", "3391"},
    {"en", "Your verification code: 84 22 91. Never share it.", "842291"},
    {"en", "Security alert: someone tried to sign in with the wrong code 3 times.", nullptr},
    {"en", "Your Glimmer 2FA code is 662 017", "662017"},
    {"en", "Pickup ready at locker 12. Use PIN 4471 to open.", "4471"},
    {"en", "Your table for 4 at 19:30 on Friday is booked. Booking ID 55213.", nullptr},
    {"en", "Invoice 2024-0311 of 250.00 USD was paid. Thank you!", nullptr},
    {"en", "You received 2,500 from Anna (+44 7700 900123). Balance 12,400.", nullptr},
    {"en", "Sale! 50% off everything until Sunday. Shop at glimmer.test/sale", nullptr},
    {"en", "Your Glimmer code is 5G7K-2P9Q", "5G7K2P9Q"},
    {"en", "Enter 4417 to verify your number on Glimmer", "4417"},
    {"en", "Your code is 1999", "1999"},
    {"en", "[Glimmer] Your code: 553900", "553900"},
    {"en", "Glimmer code: 553900. Valid 5 min.", "553900"},
    {"en", "Your Glimmer verification code is 553900.\n\nIf you didn't request this, ignore this message.", "553900"},
    {"en", "Glimmer: 553900 is your code. Don't share it. @glimmer.test #553900", "553900"},
    {"en", "Use 553-900 to log in", "553900"},
    {"en", "Your login code for Glimmer is 8G4T2K", "8G4T2K"},
    {"en", "Your security code is: 90210", "90210"},
    {"en", "Your Glimmer OTP is 1234. Valid till 23:59.", "1234"},
    {"en", "Hi! Your order #A-55120 is ready for pickup at store 112.", nullptr},
    {"en", "Reminder: your subscription renews on 2024-04-01 for 9.99 EUR.", nullptr},
    {"en", "Your Glimmer password has been changed. If this wasn't you, contact support.", nullptr},
    {"en", "Glimmer: 2 new followers and 5 likes today!", nullptr},
    {"en", "Your verification code is G-553900", "553900"},
    {"en", "Your parcel with tracking number 1Z999AA10123456784 is out for delivery.", nullptr},
    {"en", "Glimmer: Your temporary password is Xk7#pQ2m", nullptr},
    {"en", "Your code for Glimmer (valid until 12:30): 553900", "553900"},
    {"en", "Glimmer: enter 553900 on the sign-in page within 10 minutes. Request ID 88213.", "553900"},
    {"en", "Your Glimmer code 553900 was requested from IP 192.168.1.20 at 14:02.", "553900"},
    {"en", "To complete your 2-step verification, enter 553900.", "553900"},
    {"en", "Thanks for your order of 3 items (total $45.00). Your order number is 5512034.", nullptr},
    {"en", "Your one-time code is 553900, valid for 5 minutes, for the payment of 120.00 EUR to Glimmer Shop.",
     "553900"},
    {"en", "553900 is your code for a payment of EUR 120.00 to Glimmer Shop.", "553900"},
    {"en", "Call 911 in an emergency. Your code 553900 is for Glimmer only.", "553900"},
    {"en", "Your appointment code is 4471. Show it at reception on 14/03 at 10:00.", "4471"},
    {"en", "You have a missed call from +44 7700 900123 at 10:32.", nullptr},
    {"en", "Your data balance: 2.5 GB left, valid until 30/04.", nullptr},
    {"en", "Get 3 months free! Use code FREE3M at glimmer.test.", nullptr},
    {"en", "Your Glimmer ticket 4471-ABCD is confirmed for 20 May.", nullptr},
    {"de", "Ihr Sicherheitscode: 318274. Bitte geben Sie ihn nicht weiter.", "318274"},
    {"de", "123456 ist Ihr Bestätigungscode für Glimmer.", "123456"},
    {"de", "Ihr Paket 00340434161094 kommt heute.", nullptr},
    {"de", "Dein Glimmer-Code lautet 4417", "4417"},
    {"de", "Termin am 14.03. um 10:30 Uhr bestätigt.", nullptr},
    {"de", "Ihre Zahlung von 49,99 € an Glimmer wurde ausgeführt. Referenz 88214.", nullptr},
    {"de", "Ihr Abholcode für Paketstation 112: 4471", "4471"},
    {"de", "Die Lieferung Ihrer Bestellung 55120 verzögert sich um 2 Tage.", nullptr},
    {"de", "Glimmer-Bestätigungscode: 553900", "553900"},
    {"de", "Ihr Glimmer-Sicherheitscode lautet: 553 900", "553900"},
    {"de", "Ihre Sendung 00340434161094042557 wird heute zugestellt.", nullptr},
    {"de", "Bitte bestätigen Sie die Zahlung von 120,00 EUR mit der TAN 553900.", "553900"},
    {"de", "Ihr Code für die Anmeldung bei Glimmer (gültig 10 Min.): 553900", "553900"},
    {"de", "Vielen Dank für Ihre Bestellung Nr. 5512034 über 45,90 €.", nullptr},
    {"fr", "Votre code de sécurité Glimmer est le 553900.", "553900"},
    {"fr", "Glimmer : 7731 est votre code de vérification.", "7731"},
    {"fr", "Votre colis sera livré demain entre 8h et 12h.", nullptr},
    {"fr", "Ne communiquez jamais ce code : 482913", "482913"},
    {"fr", "Votre rendez-vous est confirmé le 12/04 à 9h15 au 14 rue de la Paix.", nullptr},
    {"fr", "Glimmer: votre code est 4417. Il est valable 15 min.", "4417"},
    {"fr", "Votre code d'accès : 553900", "553900"},
    {"fr", "Code de validation Glimmer : 553900", "553900"},
    {"fr", "Votre facture n°2024-0312 de 45,90 € est disponible.", nullptr},
    {"fr", "Pour valider votre paiement de 120,00 € chez Glimmer, saisissez le code 553900.", "553900"},
    {"fr", "Votre commande n°5512034 de 45,90 € a été expédiée.", nullptr},
    {"es", "Tu código de Glimmer es 553900. No lo compartas.", "553900"},
    {"es", "Glimmer: tu código de acceso es 4417", "4417"},
    {"es", "Tu recibo de luz de 45,30 € vence el 20/03", nullptr},
    {"es", "Su cita del 14/03 a las 10:30 está confirmada.", nullptr},
    {"es", "Tu vuelo GL3120 sale de la puerta 22 a las 18:40.", nullptr},
    {"es", "Hemos recibido tu pago de 45,00 €. Número de operación 884213.", nullptr},
    {"es", "Tu código de un solo uso es 4417", "4417"},
    {"es", "Código de seguridad: 553900", "553900"},
    {"es", "Tu número de pedido es 5512034.", nullptr},
    {"es", "Para confirmar el pago de 120,00 € en Glimmer introduce el código 553900.", "553900"},
    {"es", "Tu factura de marzo (45,90 €) ya está disponible. Referencia 5512034.", nullptr},
    {"pt", "O seu código de verificação é 553900", "553900"},
    {"pt", "Glimmer: use 7731 para confirmar seu cadastro", "7731"},
    {"pt", "Sua fatura de R$ 120,00 vence amanhã.", nullptr},
    {"pt", "Seu código Glimmer: 4417. Não compartilhe.", "4417"},
    {"pt", "Pedido 88213 entregue. Avalie sua compra em glimmer.test", nullptr},
    {"pt", "Glimmer: seu código é 553900", "553900"},
    {"pt", "Seu código de acesso Glimmer é 553900. Não compartilhe com ninguém.", "553900"},
    {"pt", "Para confirmar o pagamento de R$ 120,00 use o código 553900.", "553900"},
    {"it", "Il codice di sicurezza per il tuo account Glimmer è 318274", "318274"},
    {"it", "La tua bolletta di 45,30 € scade il 20/03", nullptr},
    {"it", "Il tuo pacco 88213 sarà consegnato oggi tra le 14:00 e le 18:00.", nullptr},
    {"it", "Codice di verifica Glimmer: 4417", "4417"},
    {"it", "Glimmer: il tuo codice è 553900", "553900"},
    {"it", "Per confermare il pagamento di 120,00 € inserisci il codice 553900.", "553900"},
    {"ru", "Никому не сообщайте этот код: 4821", "4821"},
    {"ru", "Ваш пароль для входа: 8264", "8264"},
    {"ru", "Пополнение счета на 500 р. Баланс 1200 р.", nullptr},
    {"ru", "Код 4821 для входа в Glimmer. Не сообщайте его никому.", "4821"},
    {"ru", "Ваш заказ 55128 доставлен. Оцените покупку.", nullptr},
    {"ru", "Списание 1 500,00 ₽ по карте *4421. Доступно 12 340,00 ₽", nullptr},
    {"ru", "Ваш код: 4417. Он действует 5 минут.", "4417"},
    {"ru", "Код подтверждения Glimmer: 553900", "553900"},
    {"ru", "Ваш одноразовый код 553900", "553900"},
    {"ru", "Вход в Glimmer. Код: 553900. Не сообщайте его никому.", "553900"},
    {"ru", "Заказ 5512034 оформлен. Сумма 1 250 ₽.", nullptr},
    {"ru", "Для подтверждения оплаты 120,00 ₽ в Glimmer введите код 553900.",
     "553900"},
    {"ru", "Ваш баланс: 1 250,00 ₽. Тариф продлён до 30.04.", nullptr},
    {"zh", "您的验证码是123456，请于5分钟内填写。", "123456"},
    {"zh", "【Glimmer】验证码 4417（10分钟内有效）", "4417"},
    {"zh", "您正在登录Glimmer，验证码：882214，切勿告知他人。", "882214"},
    {"zh", "您的账户余额为1500.00元", nullptr},
    {"zh", "您的快递已送达，取件码 5521", nullptr},
    {"zh", "您的航班GL1234已改至15:30起飞，登机口22。", nullptr},
    {"zh", "您本次操作的验证码为5521，请勿泄露给他人。", "5521"},
    {"zh", "【Glimmer】您的登录验证码：553900，请在5分钟内完成验证。", "553900"},
    {"zh", "验证码553900，您正在进行身份验证，打死不要告诉别人哦！", "553900"},
    {"zh", "您的订单号为5512034，请注意查收。", nullptr},
    {"zh", "您正在支付120.00元，验证码553900，请勿泄露。", "553900"},
    {"ja", "Glimmerの認証コードは123456です", "123456"},
    {"ja", "【Glimmer】認証番号：4417 このコードは10分間有効です", "4417"},
    {"ja", "本日15時に配達予定です。", nullptr},
    {"ja", "お荷物（伝票番号 4471-2210-8832）は本日配達予定です。", nullptr},
    {"ja", "Glimmerのワンタイムパスワード：5521", "5521"},
    {"ja", "認証コード：553900\nこのコードの有効期限は10分です。", "553900"},
    {"ja", "【Glimmer】確認コードは553900です。", "553900"},
    {"ja", "120円のお支払いの確認コードは553900です。", "553900"},
    {"ko", "[Glimmer] 인증번호는 [123456] 입니다.", "123456"},
    {"ko", "[Web발신] 인증번호 [4417]를 입력해주세요", "4417"},
    {"ko", "택배가 14시에 도착 예정입니다.", nullptr},
    {"ko", "[Glimmer] 본인확인을 위해 인증번호 5521 을 입력하세요.", "5521"},
    {"ko", "고객님의 주문 55128 이 배송 출발했습니다.", nullptr},
    {"ko", "[Glimmer] 인증번호 553900", "553900"},
    {"ko", "Glimmer 인증번호[553900]를 입력하세요.", "553900"},
    {"ko", "결제금액 12,000원 인증번호 553900", "553900"},
    {"ar", "رمز التحقق الخاص بك في Glimmer هو 553900", "553900"},
    {"ar", "لا تشارك هذا الرمز مع أحد: 4417", "4417"},
    {"ar", "رصيدك الحالي 150 ريال", nullptr},
    {"ar", "تم تأكيد حجزك رقم 55213 ليوم 20/07.", nullptr},
    {"ar", "كود التحقق: 5521", "5521"},
    {"ar", "رمز التحقق الخاص بك هو: 553900", "553900"},
    {"ar", "رقم طلبك هو 5512034", nullptr},
    {"ar", "لتأكيد الدفع بقيمة 120 ريال أدخل الرمز 553900", "553900"},
    {"hi", "Glimmer पर लॉगिन करने के लिए आपका OTP 553900 है। इसे किसी से साझा न करें।", "553900"},
    {"hi", "आपके खाते में ₹5,000 जमा किए गए हैं।", nullptr},
    {"hi", "आपकी बुकिंग 55213 की पुष्टि हो गई है।", nullptr},
    {"hi", "आपका ओटीपी 5521 है", "5521"},
    {"hi", "553900 आपका Glimmer सत्यापन कोड है।", "553900"},
    {"hi", "आपका ऑर्डर नंबर 5512034 है।", nullptr},
    {"hi", "₹120 के भुगतान के लिए OTP 553900 है।", "553900"},
    {"tr", "Glimmer doğrulama kodunuz 553900. Bu kodu kimseyle paylaşmayınız.", "553900"},
    {"tr", "553900 kodu ile giriş yapabilirsiniz.", "553900"},
    {"tr", "Hesabınıza 1.500,00 TL yatırıldı.", nullptr},
    {"tr", "Kargonuz 55128 takip numarası ile yola çıktı.", nullptr},
    {"tr", "Tek kullanımlık şifreniz: 4417", "4417"},
    {"tr", "Glimmer onay kodunuz: 553900", "553900"},
    {"tr", "Sipariş numaranız: 5512034", nullptr},
    {"tr", "120,00 TL tutarındaki ödemeniz için doğrulama kodu: 553900", "553900"},
    {"id", "Kode OTP Anda: 553900. JANGAN BERIKAN KODE INI KEPADA SIAPAPUN.", "553900"},
    {"id", "<#> Kode verifikasi Glimmer Anda adalah 4417 a1B2c3D4e5F", "4417"},
    {"id", "Saldo Anda Rp 150.000", nullptr},
    {"id", "Pesanan 55213 sudah dikirim dengan nomor resi JX1234567.", nullptr},
    {"id", "Kode verifikasi: 5521. Berlaku 5 menit.", "5521"},
    {"id", "JANGAN MEMBERITAHUKAN KODE INI KE SIAPAPUN termasuk pihak Glimmer. Kode: 553900", "553900"},
    {"id", "Untuk konfirmasi pembayaran Rp 120.000 masukkan kode 553900.", "553900"},
    {"vi", "Ma xac thuc Glimmer cua ban la 553900", "553900"},
    {"vi", "Mã OTP của quý khách là 4417. Vui lòng không cung cấp mã này cho bất kỳ ai.", "4417"},
    {"vi", "Quý khách đã thanh toán 150.000đ", nullptr},
    {"vi", "Đơn hàng 55213 đã được giao thành công.", nullptr},
    {"vi", "Mã xác nhận của bạn là 5521", "5521"},
    {"vi", "Ma xac nhan cua ban: 553900", "553900"},
    {"vi", "Mã OTP 553900 để xác nhận thanh toán 120.000 VND.", "553900"},
    {"th", "รหัสยืนยันของคุณคือ 553900", "553900"},
    {"th", "คำสั่งซื้อ 55213 จัดส่งแล้ว", nullptr},
    {"th", "รหัส OTP คือ 553900 (รหัสอ้างอิง: AB12)", "553900"},
    {"pl", "Twój kod Glimmer to 553900", "553900"},
    {"pl", "Kod SMS do autoryzacji transakcji: 553900. Kwota: 120,00 PLN", "553900"},
    {"pl", "Twoja rezerwacja nr 55213 została potwierdzona.", nullptr},
    {"pl", "Kod weryfikacyjny: 5521", "5521"},
    {"pl", "553900 to Twój kod Glimmer", "553900"},
    {"pl", "Aby potwierdzić płatność 120,00 zł, wpisz kod 553900.", "553900"},
    {"nl", "Je Glimmer-code is 553900", "553900"},
    {"nl", "Uw pakket wordt vandaag bezorgd tussen 14:00 en 16:00.", nullptr},
    {"nl", "Uw afspraak op 14-03 om 10:30 is bevestigd.", nullptr},
    {"nl", "Uw verificatiecode is 5521", "5521"},
    {"nl", "Glimmer: je code is 553900", "553900"},
    {"nl", "Bevestig je betaling van € 120,00 met code 553900.", "553900"},
    {"sv", "Din engångskod är 553900", "553900"},
    {"sv", "Din bokning 55213 är bekräftad.", nullptr},
    {"sv", "553900 är din Glimmer-kod", "553900"},
    {"fa", "کد ورود شما به Glimmer: 553900", "553900"},
    {"fa", "رمز عبور یکبار مصرف: ۵۵۳۹۰۰", "553900"},
    {"fa", "کد تخفیف ۲۰ درصدی شما: OFF20", nullptr},
    {"fa", "کد تأیید Glimmer: 553900", "553900"},
    {"uk", "Код підтвердження: 553900. Нікому не повідомляйте цей код.", "553900"},
    {"uk", "Ваше бронювання 55213 підтверджено.", nullptr},
    {"uk", "553900 — ваш код Glimmer", "553900"},
    {"el", "Ο κωδικός σας για το Glimmer είναι 553900", "553900"},
    {"el", "Η παραγγελία σας με αριθμό 55213 παραδόθηκε.", nullptr},
    {"el", "553900 είναι ο κωδικός σας Glimmer", "553900"},
    {"cs", "Ověřovací kód pro Glimmer: 553900", "553900"},
    {"cs", "Vaše rezervace 55213 byla potvrzena.", nullptr},
    {"cs", "553900 je váš kód pro Glimmer", "553900"},
    {"ro", "Codul tau Glimmer este 553900", "553900"},
    {"ro", "Programarea ta din 14.03 la ora 10:30 a fost confirmată.", nullptr},
    {"ro", "553900 este codul tău Glimmer", "553900"},
    {"hu", "A Glimmer kódod: 553900", "553900"},
    {"hu", "A foglalásod (55213) visszaigazolva.", nullptr},
    {"hu", "553900 a Glimmer ellenőrző kódod", "553900"},
    {"bn", "আপনার Glimmer কোড হল 553900", "553900"},
    {"bn", "আপনার OTP হল 553900", "553900"},
    {"sw", "Nambari yako ya uthibitisho ni 553900", "553900"},
    {"sw", "Msimbo wako wa Glimmer ni 553900", "553900"},
    {"ha", "Lambar sirrinka ita ce 4417", "4417"},
    {"am", "የGlimmer ማረጋገጫ ኮድ: 553900", "553900"},
    {"fi", "Glimmer-koodisi on 553900", "553900"},
    {"fi", "Glimmer-vahvistuskoodi: 553900", "553900"},
    {"da", "Din kode til Glimmer er 553900", "553900"},
    {"da", "Din Glimmer-kode er 553900", "553900"},
    {"bg", "Вашият код е 553900", "553900"},
    {"bg", "553900 е вашият код за Glimmer", "553900"},
    {"hr", "Vaš jednokratni kod je 553900", "553900"},
    {"hr", "Vaš Glimmer kod je 553900", "553900"},
    {"lt", "Jūsų Glimmer kodas 553900", "553900"},
    {"lt", "Jūsų Glimmer patvirtinimo kodas yra 553900", "553900"},
    {"sk", "Váš kód je 553900", "553900"},
    {"sk", "Váš Glimmer kód je 553900", "553900"},
    {"ms", "Kod TAC anda ialah 553900. Jangan kongsi kod ini.", "553900"},
    {"ta", "உங்கள் OTP 553900. யாருடனும் பகிர வேண்டாம்.", "553900"},
    {"te", "మీ OTP 553900. ఎవరితోనూ పంచుకోవద్దు.", "553900"},
    {"ur", "آپ کا Glimmer کوڈ 553900 ہے", "553900"},
    {"ur", "آپ کا OTP کوڈ 553900 ہے۔", "553900"},
    {"he", "הקוד שלך ל-Glimmer הוא 553900", "553900"},
    {"lv", "Jūsu Glimmer kods: 553900", "553900"},
    {"et", "Sinu Glimmeri kood on 553900", "553900"},
    {"sl", "Vaša koda Glimmer je 553900", "553900"},
    {"mt", "Il-kodiċi Glimmer tiegħek: 553900", "553900"},
    {"ga", "Do chód Glimmer: 553900", "553900"},
    // The less written-about languages of the table: the same kinds of message.
    {"mr", "तुमचा Glimmer OTP 553900 आहे. कोणालाही सांगू नका.", "553900"},
    {"mr", "तुमची बुकिंग 55213 निश्चित झाली आहे.", nullptr},
    {"te", "మీ Glimmer ధృవీకరణ కోడ్: 553900. దీన్ని ఎవరితోనూ పంచుకోవద్దు.", "553900"},
    {"ta", "Glimmer சரிபார்ப்புக் குறியீடு: 553900", "553900"},
    {"ta", "உங்கள் OTP குறியீடு 553900 ஆகும்.", "553900"},
    {"kn", "ನಿಮ್ಮ Glimmer OTP 553900. ಇದನ್ನು ಯಾರೊಂದಿಗೂ ಹಂಚಿಕೊಳ್ಳಬೇಡಿ.", "553900"},
    {"gu", "તમારો Glimmer OTP 553900 છે. કોઈની સાથે શેર કરશો નહીં.", "553900"},
    {"pa", "ਤੁਹਾਡਾ Glimmer OTP 553900 ਹੈ। ਕਿਸੇ ਨਾਲ ਸਾਂਝਾ ਨਾ ਕਰੋ।", "553900"},
    {"bn", "Glimmer-এ লগইন করতে আপনার কোড ৫৫৩৯০০", "553900"},
    {"bn", "আপনার অর্ডার নম্বর 5512034", nullptr},
    {"ur", "Glimmer میں لاگ ان کے لیے آپ کا کوڈ 553900 ہے۔ یہ کوڈ کسی کو نہ بتائیں۔", "553900"},
    {"ur", "آپ کے اکاؤنٹ میں 5000 روپے جمع ہو گئے ہیں۔", nullptr},
    {"am", "የGlimmer ኮድዎ 553900 ነው። ለማንም አያጋሩ።", "553900"},
    {"am", "ትዕዛዝዎ 5512034 ተልኳል።", nullptr},
    {"ha", "Lambar tabbatarwa ta Glimmer: 553900. Kada ka raba ta da kowa.", "553900"},
    {"ha", "An aika odar ka 5512034.", nullptr},
    {"sw", "Nambari ya kuthibitisha ya Glimmer ni 553900. Usiishiriki na mtu yeyote.", "553900"},
    {"sw", "Umepokea Ksh 5,000 kutoka kwa JOHN DOE. Salio lako ni Ksh 12,400.", nullptr},
    {"jv", "Kode OTP Glimmer panjenengan: 553900. Aja diwenehake marang sapa wae.", "553900"},
    {"tl", "Ang iyong Glimmer OTP ay 553900. Huwag itong ibahagi kahit kanino.", "553900"},
    {"tl", "Natanggap mo ang ₱500.00 mula kay Juan. Ang iyong balanse ay ₱1,200.00.", nullptr},
    {"pcm", "Your Glimmer OTP na 553900. Abeg no give anybody.", "553900"},
    {"yue", "你嘅Glimmer驗證碼係553900，請勿同任何人分享。", "553900"},
    {"yue", "你嘅訂單5512034已經寄出。", nullptr},
    {"fa", "کد ورود شما: ۵۵۳۹۰۰\nاین کد را در اختیار دیگران قرار ندهید.", "553900"},
    {"fa", "مبلغ ۵۰۰٬۰۰۰ ریال از حساب شما برداشت شد.", nullptr},
    {"ar", "عميلنا العزيز، رمز الدخول لمرة واحدة هو 553900 صالح لمدة 5 دقائق.", "553900"},
    {"ar", "تم إيداع 5000 درهم في حسابك.", nullptr},
    {"he", "קוד האימות שלך ל-Glimmer: 553900. אין למסור אותו לאף אחד.", "553900"},
    {"ko", "[Glimmer] 인증번호는 553900입니다. 타인에게 절대 알려주지 마세요.", "553900"},
    {"th", "รหัสผ่านครั้งเดียว (OTP) ของคุณคือ 553900 กรุณาอย่าเปิดเผยรหัสนี้แก่ผู้อื่น", "553900"},
    {"th", "ยอดเงินคงเหลือในบัญชีของท่าน 5,000.00 บาท", nullptr},
    {"vi", "[Glimmer] Ma OTP: 553900. Ma co hieu luc trong 5 phut. Khong chia se ma nay.", "553900"},
    {"id", "Saldo Anda Rp 1.250.000. Terima kasih telah menggunakan Glimmer.", nullptr},
    {"ms", "Kod pengesahan Glimmer anda ialah 553900.", "553900"},
    {"tr", "Glimmer hesabınıza giriş için tek kullanımlık şifreniz 553900'dır.", "553900"},
    // Messages of steps done (sign-ins, accounts and bookings confirmed) with other numbers: none.
    {"en", "Your login from a new device at 14:32 was confirmed. Device ID 55213.", nullptr},
    {"en", "Please confirm your attendance for 20 March by replying YES.", nullptr},
    {"en", "Your account has been verified. Welcome to Glimmer!", nullptr},
    {"en", "Activate your card today and get 500 bonus points.", nullptr},
    {"en", "Your subscription 55213 has been activated.", nullptr},
    {"en", "We've received your request 552199. We'll reply within 24 hours.", nullptr},
    {"en", "Your password was changed on 14/03/2024 at 10:22.", nullptr},
    {"en", "Reminder: your code of conduct training is due by 30 April.", nullptr},
    {"en", "You have 2 unread messages. Sign in at glimmer.test to read them.", nullptr},
    {"en", "Glimmer: your verification is complete. Case number 552199.", nullptr},
    {"en", "Your new PIN has been set. If this was not you, call 0800 552 199.", nullptr},
    {"en", "Your 553900 points expire soon!", nullptr},
    {"en", "Room 4412 is ready. Enjoy your stay!", nullptr},
    {"en", "Your code review request #4471 was approved.", nullptr},
    {"en", "Confirmed: 2 tickets for Saturday 19:30, seats 14 and 15.", nullptr},
    {"de", "Ihre Anmeldung vom 14.03. um 10:30 Uhr wurde bestätigt.", nullptr},
    {"de", "Ihr Konto wurde erfolgreich verifiziert. Kundennummer 5512034.", nullptr},
    {"de", "Bitte bestätigen Sie Ihren Termin am 20.03. unter 030 1234567.", nullptr},
    {"fr", "Votre connexion du 14/03 à 10h30 a été confirmée.", nullptr},
    {"fr", "Votre compte est activé. Votre numéro client : 5512034.", nullptr},
    {"es", "Tu cuenta ha sido verificada. Número de cliente 5512034.", nullptr},
    {"es", "Confirmamos tu cita el 20/03 a las 10:30 en la calle Mayor 12.", nullptr},
    {"pt", "Seu cadastro foi confirmado. Protocolo 5512034.", nullptr},
    {"it", "Il tuo accesso del 14/03 alle 10:30 è stato confermato.", nullptr},
    {"ru", "Вход в аккаунт выполнен 14.03 в 10:30 с устройства 5512.", nullptr},
    {"ru", "Ваша регистрация подтверждена. Номер клиента 5512034.", nullptr},
    {"tr", "Hesabınız doğrulandı. Müşteri numaranız 5512034.", nullptr},
    {"pl", "Twoje konto zostało zweryfikowane. Numer klienta 5512034.", nullptr},
    {"nl", "Je account is geverifieerd. Klantnummer 5512034.", nullptr},
    {"zh", "您的账号已于3月14日10:30登录。", nullptr},
    {"zh", "您的注册已完成，会员号 5512034。", nullptr},
    {"ja", "ログインが確認されました（2024年3月14日 10:30）。", nullptr},
    {"ko", "로그인이 확인되었습니다. 접속 IP 192.168.0.1", nullptr},
    {"ar", "تم تأكيد تسجيل الدخول في 14/03 الساعة 10:30.", nullptr},
    {"hi", "आपका खाता सत्यापित हो गया है। ग्राहक संख्या 5512034।", nullptr},
    {"id", "Akun Anda telah diverifikasi. Nomor pelanggan 5512034.", nullptr},
    {"vi", "Tài khoản của bạn đã được xác minh. Mã khách hàng 5512034.", nullptr},
    {"th", "ยืนยันการลงทะเบียนเรียบร้อย หมายเลขสมาชิก 5512034", nullptr},
    {"fa", "ثبت نام شما تایید شد. شماره مشتری 5512034", nullptr},
    {"uk", "Ваш акаунт підтверджено. Номер клієнта 5512034.", nullptr},
    {"sv", "Ditt konto är verifierat. Kundnummer 5512034.", nullptr},
    {"el", "Ο λογαριασμός σας επιβεβαιώθηκε. Αριθμός πελάτη 5512034.", nullptr},
    // "Enter the code": the code word inflected as each language asks.
    {"fi", "Kirjaudu koodilla 553900.", "553900"},
    {"hu", "Lépj be a 553900 kóddal.", "553900"},
    {"pl", "Potwierdź logowanie kodem 553900.", "553900"},
    {"cs", "Přihlaste se kódem 553900.", "553900"},
    {"ru", "Подтвердите вход кодом 553900.", "553900"},
    {"tr", "Giriş yapmak için 553900 kodunu kullanın.", "553900"},
    {"et", "Sisene koodiga 553900.", "553900"},
    {"lv", "Ievadiet kodu 553900, lai pieslēgtos.", "553900"},
    {"lt", "Įveskite kodą 553900.", "553900"},
    {"sk", "Zadajte kód 553900.", "553900"},
    {"hr", "Unesite kod 553900 za prijavu.", "553900"},
    {"sl", "Vnesite kodo 553900.", "553900"},
    {"bg", "Въведете кода 553900.", "553900"},
    {"el", "Εισαγάγετε τον κωδικό 553900.", "553900"},
    {"ro", "Introdu codul 553900.", "553900"},
    {"uk", "Введіть код 553900.", "553900"},
    {"de", "Gib den Code 553 900 ein.", "553900"},
    {"fr", "Saisissez le code 553 900.", "553900"},
    {"es", "Introduce el código 553 900.", "553900"},
    {"it", "Inserisci il codice 553 900.", "553900"},
    {"pt", "Digite o código 553 900.", "553900"},
    {"nl", "Voer de code 553 900 in.", "553900"},
    {"sv", "Ange koden 553 900.", "553900"},
    {"da", "Indtast koden 553 900.", "553900"},
    {"en", "Enter the code 553 900 to continue.", "553900"},
    {"ar", "أدخل الرمز 553900 للمتابعة.", "553900"},
    {"fa", "کد 553900 را وارد کنید.", "553900"},
    {"hi", "जारी रखने के लिए कोड 553900 दर्ज करें।", "553900"},
    {"ja", "コード553900を入力してください。", "553900"},
    {"ko", "코드 553900을 입력하세요.", "553900"},
    {"zh", "请输入验证码553900。", "553900"},
    {"th", "กรุณากรอกรหัส 553900", "553900"},
    {"vi", "Vui lòng nhập mã 553900 để tiếp tục.", "553900"},
    {"id", "Masukkan kode 553900 untuk melanjutkan.", "553900"},
    {"sw", "Weka msimbo 553900 ili kuendelea.", "553900"},
    {"tr", "Kodunuz 553900 olup 3 dakika geçerlidir.", "553900"},
    {"he", "הזן את הקוד 553900", "553900"},
    {"bn", "কোডটি 553900 লিখুন।", "553900"},
    {"en", "Code: 553900\nExpires: 14:45\nRef: 8821", "553900"},
    {"de", "Code:\n553900\nGültig bis 14:45 Uhr", "553900"},
    // Short messages, times, rooms and amounts without a code; a code beside an order number.
    {"en", "Glimmer 553900", "553900"},
    {"en", "553 900", "553900"},
    {"en", "Meeting at 1530", nullptr},
    {"en", "Happy birthday! 🎂", nullptr},
    {"en", "Bus 42 arrives in 5 minutes.", nullptr},
    {"en", "Your ride is here: white sedan, plate 4471 XK.", nullptr},
    {"en", "Weather: 21°C, wind 15 km/h.", nullptr},
    {"en", "Glimmer: new message from +447700900123", nullptr},
    {"en", "Your Glimmer storage is 95% full.", nullptr},
    {"en", "Your bill for March: 45.90. Pay by 20/04 at glimmer.test/pay", nullptr},
    {"de", "Ihre Lieferung kommt zwischen 10:00 und 12:00.", nullptr},
    {"de", "Heute 20% auf alles!", nullptr},
    {"fr", "Rappel : RDV demain 14h30, cabinet Dr Martin, 12 rue des Lilas.", nullptr},
    {"es", "Tu saldo es de 12,50 €. Recarga en glimmer.test", nullptr},
    {"ru", "Баланс: 125,40 р. Пополните счёт.", nullptr},
    {"ru", "Ваш тариф продлён. Следующее списание 15.04.", nullptr},
    {"zh", "明天上午10点开会，地点：3号楼302室。", nullptr},
    {"ja", "明日10時から会議です。会議室302。", nullptr},
    {"ko", "내일 오전 10시 회의 (302호)", nullptr},
    {"ar", "موعدك غداً الساعة 10:30 في العيادة رقم 302.", nullptr},
    {"hi", "कल सुबह 10 बजे बैठक है, कमरा 302।", nullptr},
    {"tr", "Yarın saat 10:30'da toplantı var, oda 302.", nullptr},
    {"id", "Rapat besok jam 10:30 di ruang 302.", nullptr},
    {"vi", "Cuộc họp lúc 10:30 sáng mai tại phòng 302.", nullptr},
    {"th", "ประชุมพรุ่งนี้ 10:30 น. ห้อง 302", nullptr},
    {"pl", "Spotkanie jutro o 10:30, sala 302.", nullptr},
    {"it", "Riunione domani alle 10:30, sala 302.", nullptr},
    {"pt", "Reunião amanhã às 10:30, sala 302.", nullptr},
    {"nl", "Vergadering morgen om 10:30 in zaal 302.", nullptr},
    {"sv", "Möte i morgon kl. 10:30 i rum 302.", nullptr},
    {"fa", "جلسه فردا ساعت ۱۰:۳۰ در اتاق ۳۰۲", nullptr},
    {"uk", "Зустріч завтра о 10:30, кімната 302.", nullptr},
    {"el", "Συνάντηση αύριο στις 10:30, αίθουσα 302.", nullptr},
    {"en", "Your Glimmer order 5512034 has shipped. Your delivery code is 4471.", "4471"},
    {"en", "Your Glimmer verification code is 553900. Your order 5512034 will ship soon.", "553900"},
};

// One table per class of message that used to go wrong, each case with the code a person would
// type (nullptr: none). The tests run every table through the extractor and through every
// scraper; the evaluation program reports them per class.

// Lines that the page separates and the cleaning of the record joins ("5913" + "Valid").
inline constexpr CodeCase kGluedLineCases[] = {
    {"en", "Code: 5913\nValid for 5 minutes.", "5913"},
    {"en", "Code: 139268\nValid for 5 minutes.", "139268"},
    {"en", "Your code:\n482913\nDo not share it.", "482913"},
    {"en", "Code 318274\r\nExpires soon", "318274"},
    {"de", "Dein Code lautet\n662017\nGültig 5 Minuten", "662017"},
    {"fr", "Votre code : 7719\nIl expire dans 10 minutes.", "7719"},
    {"es", "Código: 5519\nVálido por 10 minutos.", "5519"},
    {"ru", "Ваш код: 4821\nНикому не сообщайте.", "4821"},
    {"zh", "验证码：482913\n有效期5分钟", "482913"},
    {"en", "Your order has shipped.\nTracking 55128\nArrives Monday.", nullptr},
};

// A code after an amount.
inline constexpr CodeCase kAmountBeforeCases[] = {
    {"en", "Payment of EUR 1,299.99 to Marlow Store: confirm with 358102", "358102"},
    {"en", "Your purchase of $45.00 at Corner Shop needs confirming. Code: 5521", "5521"},
    {"en", "Transaction of INR 2,000.00 on card XX4421. OTP is 662017", "662017"},
    {"es", "Compra de 1.250,00 € en Tienda Sol. Código de confirmación: 904117", "904117"},
    {"ru", "Оплата 2500 руб. в магазине Луч. Код подтверждения: 7731", "7731"},
    {"de", "Zahlung über 89,90 EUR an Marlow: Bestätigungscode 318274", "318274"},
    {"en", "Code to confirm your payment: 358102", "358102"},
};

// A code after other digits that are not it.
inline constexpr CodeCase kOtherDigitsBeforeCases[] = {
    {"en", "Code for account ***7731: 640925", "640925"},
    {"en", "Sign-in from device 4412 at 10:32. Your code: 551902", "551902"},
    {"en", "Ticket 88123: your verification code is 5521", "5521"},
    {"de", "Für Konto ***4421 lautet Ihr Code 318274", "318274"},
    {"ru", "Для карты *4421 код подтверждения: 904117", "904117"},
    {"pt", "Cartão final 4421: seu código de confirmação é 662017", "662017"},
};

// Letters and digits in hyphenated groups: returned without the hyphens.
inline constexpr CodeCase kHyphenatedCodeCases[] = {
    {"en", "Your sign-in key: Q8W-2ZT", "Q8W2ZT"},
    {"en", "Your code: AB12-CD34", "AB12CD34"},
    {"de", "Ihr Code lautet K7Q-2XP", "K7Q2XP"},
    {"fr", "Votre code : 4HX-9QZ", "4HX9QZ"},
    {"en", "Part AB-1234-CD is back in stock, code list attached", nullptr},
};

// Two hyphenated groups after the app-hash marker, with the app's hash at the end.
inline constexpr CodeCase kAppHashCases[] = {
    {"en", "<#> Brisa: 418-227 is your code. a1B2c3D4e5F", "418227"},
    {"en", "<#> Your Quillo code is 553 900\nFA+9qCX9VSu", "553900"},
    {"de", "<#> 771-204 ist dein Quillo-Code. Qx7yZ2bLk3M", "771204"},
    {"ru", "<#> Код: 512-884\nH4sT9kLmN2p", "512884"},
};

// A suffix attached by an apostrophe.
inline constexpr CodeCase kApostropheCases[] = {
    {"tr", "Giriş kodunuz: 771203'tür.", "771203"},
    {"tr", "Doğrulama kodunuz 482913’tür. Kimseyle paylaşmayın.", "482913"},
    {"tr", "Fernway şifreniz: 5521'dir", "5521"},
    {"tr", "Onay kodu 904117'dir.", "904117"},
};

// Decimal digits of other scripts: the code in ASCII digits.
inline constexpr CodeCase kNativeDigitCases[] = {
    {"fa", "کد تایید شما: ۵۲۸۱۹۴", "528194"}, {"hi", "आपका OTP ४८२९१३ है", "482913"},
    {"ar", "رمز التحقق: ٤٨٢٩١٣", "482913"},   {"bn", "আপনার কোড ৫৫২১", "5521"},
    {"th", "รหัส OTP ๔๘๒๙๑๓", "482913"},       {"kn", "ನಿಮ್ಮ ಕೋಡ್ ೫೫೨೧", "5521"},
    {"pa", "ਤੁਹਾਡਾ ਕੋਡ ੪੮੨੯੧੩ ਹੈ", "482913"},
};

// Promotion codes.
inline constexpr CodeCase kPromoCases[] = {
    {"en", "Enjoy 20% off with promo WINTER20 today", nullptr},
    {"en", "Use code SAVE20 at checkout for 20% off", nullptr},
    {"de", "Mit dem Code HERBST25 sparen Sie 25 %", nullptr},
    {"es", "Código DESCUENTO10: 10% en tu próxima compra", nullptr},
    {"fr", "Votre code promo : SOLDES30", nullptr},
    {"ru", "Промокод VESNA15 на скидку 15%", nullptr},
};

// Short numbers to reply to.
inline constexpr CodeCase kReplyShortCodeCases[] = {
    {"en", "Text STOP to 88021 to opt out", nullptr},
    {"en", "Reply STOP to 600123 to unsubscribe", nullptr},
    {"es", "Envía BAJA al 22770 para no recibir más mensajes", nullptr},
    {"fr", "Pour ne plus recevoir de SMS, envoyez STOP au 36111", nullptr},
    {"de", "SMS STOPP an 82244 senden, um sich abzumelden", nullptr},
    {"en", "Your code is 4827. Reply STOP to 60123 to opt out.", "4827"},
};

// Booking and reservation references.
inline constexpr CodeCase kBookingCases[] = {
    {"en", "Your reservation ref 5520917 is confirmed", nullptr},
    {"en", "Booking confirmed! Confirmation number: 8812734. See you on 20/07.", nullptr},
    {"en", "Your booking code: 7Q2XKP. Check in online.", nullptr},
    {"de", "Ihre Buchungsnummer 4471920 ist bestätigt.", nullptr},
    {"es", "Su reserva 55312 está confirmada.", nullptr},
    {"fr", "Votre réservation n° 552091 est confirmée.", nullptr},
    {"ru", "Ваше бронирование 552091 подтверждено.", nullptr},
};

// Order numbers, in many languages.
inline constexpr CodeCase kOrderCases[] = {
    {"es", "Su pedido 7734120 ha sido enviado", nullptr},
    {"ru", "Заказ № 558201 передан в доставку", nullptr},
    {"de", "Ihre Bestellung 558201 wurde bestätigt.", nullptr},
    {"fr", "Votre commande 558201 est confirmée.", nullptr},
    {"it", "Il tuo ordine 558201 è stato confermato.", nullptr},
    {"pl", "Twoje zamówienie 558201 zostało potwierdzone.", nullptr},
    {"tr", "Siparişiniz 558201 onaylandı.", nullptr},
    {"zh", "您的订单558201已确认。", nullptr},
    {"ja", "ご注文 558201 を確認しました。", nullptr},
    {"pt", "Seu pedido 558201 foi confirmado.", nullptr},
    {"id", "Pesanan Anda 558201 telah dikonfirmasi.", nullptr},
    {"nl", "Uw bestelling 558201 is bevestigd.", nullptr},
};

// Pairs a printable label with one per-class table. Tables of different lengths can then share one
// array, because std::span keeps the length as a runtime value instead of in the type. It is an
// aggregate with no constructor, so it can be constant-initialised in a constexpr array just as
// CodeCase is.
struct CodeClass {
  // Label for the class, a string literal meant for the per-class report. Each entry in
  // kCodeClasses has a different one, but nothing enforces this; two entries given the same label
  // would report under one name.
  const char* name;
  // Non-owning view of one table with dynamic extent. It is initialised straight from the array
  // name, so std::span takes the element count from the array's type: appending a case to a table
  // needs no change here. The tables it views are inline constexpr arrays with static storage
  // duration, so the view stays valid for the program's whole run and may be used in constant
  // expressions.
  std::span<const CodeCase> cases;
};

// Registry of the 11 per-class tables, one entry for each from kGluedLineCases to kOrderCases, in
// the order they are declared. Neither kCodeCases nor kHeldOutCodeCases is listed, so code that
// walks only this array never sees them, and a newly written class table is reached through it
// only once a row is added here. Some texts appear both in kCodeCases and in a class table, such
// as the Turkish apostrophe row, the Persian-digit row and the STOP-reply row. A total that adds
// kCodeCases to these tables counts those messages twice.
inline constexpr CodeClass kCodeClasses[] = {
    {"glued lines", kGluedLineCases},
    {"amount before the code", kAmountBeforeCases},
    {"other digits before the code", kOtherDigitsBeforeCases},
    {"hyphenated letters and digits", kHyphenatedCodeCases},
    {"after an app-hash marker", kAppHashCases},
    {"apostrophe suffix", kApostropheCases},
    {"digits of other scripts", kNativeDigitCases},
    {"promotion codes", kPromoCases},
    {"reply short codes", kReplyShortCodeCases},
    {"booking references", kBookingCases},
    {"order numbers", kOrderCases},
};

// Written apart from the table above and never tuned against: the evaluation program reports
// them separately, as the honest estimate of how the extractor fares on unseen messages.
inline constexpr CodeCase kHeldOutCodeCases[] = {
    {"en", "Your Wavelet account verification code: 309155. This code expires in 15 minutes.", "309155"},
    {"en", "Hi! Use 4471 as your Dashly login code.", "4471"},
    {"en", "Your Corvid code is 22 81 04. Do not reply.", "228104"},
    {"en", "Reminder: your appointment is on March 14 at 3:30 PM at 221 Baker St.", nullptr},
    {"en", "You've earned 1500 points! Redeem at rewards.test before 2025-01-31.", nullptr},
    {"de", "Dein Zugangscode: 662017 (gültig für 5 Minuten)", "662017"},
    {"de", "Ihre Lieferung kommt heute zwischen 14:00 und 16:00 Uhr. Sendung 483920113.", nullptr},
    {"ru", "Kod: 5521. Vvedite ego v prilozhenii.", "5521"},
    {"ru", "Ваш код: 219 044. Не сообщайте его никому, даже сотрудникам банка.", "219044"},
    {"ru", "Оплата 2500 р. прошла успешно. Остаток 14300 р.", nullptr},
    {"es", "Código Wavelet: 771902. Válido por 10 minutos.", "771902"},
    {"es", "Tu reserva 55312 en Hotel Mar está confirmada para el 20/07.", nullptr},
    {"fr", "Votre code Wavelet : 904412", "904412"},
    {"fr", "Votre rendez-vous du 14/03 à 15h30 est confirmé.", nullptr},
    {"pt", "Wavelet: 338201 é o seu código de acesso.", "338201"},
    {"pt", "Seu boleto de R$ 89,90 vence em 10/04.", nullptr},
    {"zh", "【微波】验证码552019，您正在注册成为新用户，感谢您的支持！", "552019"},
    {"zh", "您的快递已到达驿站，取件码 3-2-1108，请及时领取。", nullptr},
    {"ja", "【ウェーブレット】確認コード：662201 を入力して登録を完了してください。", "662201"},
    {"ja", "2024年3月15日 14:00 のご予約を承りました。", nullptr},
};

}  // namespace tolvane::testing
