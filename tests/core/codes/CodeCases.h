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
