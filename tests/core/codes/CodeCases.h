// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <span>

// Messages shaped like the ones sites send, per language, with the code a person would type
// (nullptr: the message holds none). Shared by the extractor's tests and its evaluation program.
namespace tolvane::testing {

struct CodeCase {
  const char* language;
  const char* text;
  const char* code;
};

inline constexpr CodeCase kCodeCases[] = {
    // English
    {"en", "Your Tandem Pay verification code is 482913. Don't share it with anyone.", "482913"},
    {"en", "G-7986 is your Brightmail verification code.", "7986"},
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
    {"es", "Compra por 1500 MXN en OXXO con tarjeta terminada en 4421.", nullptr},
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

struct CodeClass {
  const char* name;
  std::span<const CodeCase> cases;
};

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
