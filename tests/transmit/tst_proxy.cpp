// Deliveries through real proxies on loopback (microsocks for SOCKS5, tinyproxy for HTTP
// CONNECT) to the real reception server: the whole delivery through each, what the clerk is told
// when the proxy refuses, the connection test, the delivery log and the connection settings.
#include "Proxies_Locais.h"
#include "Relogio_Rapido.h"
#include "Servidor_Local.h"

#include "engine/history/Historico.h"
#include "engine/platform/Ao_Sair.h"
#include "engine/platform/Socketout.h"
#include "engine/transmit/Ajustes_Conexao.h"
#include "engine/transmit/Lote.h"
#include "engine/transmit/Mensagens.h"
#include "engine/transmit/Registro_Comunicacao.h"
#include "engine/transmit/Teste_Conexao.h"
#include "tests/common/Declaracao_Teste.h"
#include "tests/common/Ouvinte_Mudo.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {
constexpr const char *Senha = "s3gredo-da-sessao";

Proxy Via(Proxy::Tipo tipo, uint16_t porta, const std::string &usuario = {}, const std::string &senha = {})
{
    Proxy p;
    p.tipo = tipo;
    p.host = "127.0.0.1";
    p.porta = porta;
    p.usuario = usuario;
    p.senha = senha;
    return p;
}
} // namespace

class TstProxy : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    QString anterior_;
    std::atomic<bool> nunca_{false};

    Resultado_Entrega Entregar(uint16_t porta_servidor, const Proxy &proxy, std::shared_ptr<Registro_Comunicacao> registro = {},
                               const std::string &servidor = "127.0.0.1")
    {
        static int n = 0;
        const std::string nome = "P" + std::to_string(++n) + ".MOV";
        Opcoes_Geracao o = Declaracao_Padrao(nome);
        o.razao_social = "EMPRESA " + std::to_string(n);
        Gerar_Arquivo(o);
        Ajustes_Lote a;
        a.servidor = servidor;
        a.porta = porta_servidor;
        a.proxy = proxy;
        a.registro = std::move(registro);
        a.novo_relogio = [](Socketout &s) { return std::make_unique<Relogio_Rapido>(&s); };
        return Transmitir_Lote({nome}, a, [](const Evento_Entrega &) {}, nunca_).at(0);
    }

private slots:
    void init()
    {
        QVERIFY(pasta_.isValid());
        anterior_ = QDir::currentPath();
        QDir::setCurrent(pasta_.path());
        QFile::remove("Zelta.ret");
    }
    void cleanup() { QDir::setCurrent(anterior_); }

    void entrega_completa_por_cada_proxy_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("usuario");
        QTest::newRow("socks5") << int(Proxy::Tipo::Socks5) << QString();
        QTest::newRow("socks5 com usuário") << int(Proxy::Tipo::Socks5) << QStringLiteral("contador");
        QTest::newRow("http") << int(Proxy::Tipo::Http) << QString();
        QTest::newRow("http com usuário") << int(Proxy::Tipo::Http) << QStringLiteral("contador");
    }
    void entrega_completa_por_cada_proxy()
    {
        QFETCH(int, tipo);
        QFETCH(QString, usuario);
        Servidor_Local s;
        Proxy_Local p;
        if (tipo == int(Proxy::Tipo::Socks5))
            Proxy_Local::Socks5(p, usuario, Senha);
        else
            Proxy_Local::Http(p, s.porta, usuario, Senha);
        auto registro = std::make_shared<Registro_Comunicacao>(pasta_.filePath("comunicacao.log"));
        const Resultado_Entrega r = Entregar(s.porta, Via(Proxy::Tipo(tipo), p.porta, usuario.toStdString(), Senha), registro);
        QCOMPARE(r.situacao, Situacao_Entrega::Aceita);
        QCOMPARE(Ler_Historico().entradas.back(), r.registro);

        // The log tells where it went, each header sent and the server's reply; never the password.
        const QString log = registro->Ler();
        QVERIFY2(log.contains(QStringLiteral("(%1 127.0.0.1:%2").arg(tipo == int(Proxy::Tipo::Socks5) ? "SOCKS5" : "HTTP").arg(p.porta)), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Enviado: 1    ")));
        QVERIFY(log.contains(QStringLiteral("Recebido: ")));
        QVERIFY(log.contains(QStringLiteral("Aceito, código %1").arg(QString::fromStdString(r.codigo))));
        QVERIFY(!log.contains(QLatin1String(Senha)));
    }

    void o_escriturario_sabe_o_que_o_proxy_recusou()
    {
        Servidor_Local s;
        Proxy_Local socks, socks_com_usuario, http_com_usuario, http_outra_porta;
        Proxy_Local::Socks5(socks);
        Proxy_Local::Socks5(socks_com_usuario, "contador", Senha);
        Proxy_Local::Http(http_com_usuario, s.porta, "contador", Senha);
        Proxy_Local::Http(http_outra_porta, 443);
        const QChar cr(13);

        Resultado_Entrega r = Entregar(s.porta, Via(Proxy::Tipo::Socks5, socks_com_usuario.porta, "contador", "errada"));
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + cr + "o proxy recusou o usuário ou a senha");
        QCOMPARE(Texto_Resultado(r), QStringLiteral("Falhou (mensagem 10)"));
        r = Entregar(s.porta, Via(Proxy::Tipo::Socks5, socks_com_usuario.porta));
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + cr + "o proxy exige usuário e senha");

        r = Entregar(s.porta, Via(Proxy::Tipo::Http, http_com_usuario.porta, "contador", "errada"));
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + cr + "o proxy recusou o usuário ou a senha");
        QCOMPARE(r.falha, Erro_Proxy::Autenticacao_Recusada);
        r = Entregar(s.porta, Via(Proxy::Tipo::Http, http_com_usuario.porta));
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + cr + "o proxy exige usuário e senha");

        r = Entregar(s.porta, Via(Proxy::Tipo::Http, http_outra_porta.porta));
        QCOMPARE(r.falha, Erro_Proxy::Porta_Bloqueada);
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + cr + QStringLiteral("a porta %1 está bloqueada pelo proxy").arg(s.porta));

        // Proxy down: nobody on its port.
        const uint16_t parado = Porta_Livre();
        r = Entregar(s.porta, Via(Proxy::Tipo::Http, parado));
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + cr + QStringLiteral("o proxy 127.0.0.1:%1 não responde").arg(parado));

        // Names not found: the proxy's own, and the server's as the proxy looks it up.
        Proxy sem_nome = Via(Proxy::Tipo::Socks5, socks.porta);
        sem_nome.host = "proxy.escritorio.invalid";
        r = Entregar(s.porta, sem_nome);
        QVERIFY2(r.mensagem.startsWith(Mensagem::Servidor_Nao_Encontrado_09 + cr + "o nome do proxy proxy.escritorio.invalid"), qPrintable(r.mensagem));
        r = Entregar(s.porta, Via(Proxy::Tipo::Socks5, socks.porta), {}, "recepcao.invalid");
        QVERIFY2(r.mensagem.startsWith(Mensagem::Servidor_Nao_Encontrado_09 + cr), qPrintable(r.mensagem));

        // Nothing of these reached the history.
        QVERIFY(!Historico_Existe());
    }

    void teste_de_conexao_nunca_envia_um_bloco()
    {
        Ouvinte_Mudo destino;
        Proxy_Local socks, http;
        Proxy_Local::Socks5(socks, "contador", Senha);
        Proxy_Local::Http(http, destino.porta);
        for (const Proxy &p : {Proxy{}, Via(Proxy::Tipo::Socks5, socks.porta, "contador", Senha), Via(Proxy::Tipo::Http, http.porta)}) {
            Ajustes_Conexao a;
            a.servidor = "127.0.0.1";
            a.porta = destino.porta;
            a.proxy = p;
            Socketout socket;
            const Resultado_Teste r = Testar_Conexao(a, socket);
            QVERIFY2(r.sucesso, qPrintable(r.passos.join('\n')));
            QCOMPARE(r.passos.size(), p.Ativo() ? 3 : 2);
            QVERIFY(r.passos.back().startsWith(QStringLiteral("Conexão encerrada sem enviar")));
            QVERIFY(!socket.Conectado());
        }
        // Each test reached the server, through the proxy or not, and said nothing to it.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (destino.conexoes < 3 && std::chrono::steady_clock::now() < limite)
            QTest::qWait(20);
        QCOMPARE(destino.conexoes.load(), 3);
        QCOMPARE(destino.bytes.load(), 0L);

        // A failing test says what a delivery would have shown, and where it stopped.
        Ajustes_Conexao errado;
        errado.servidor = "127.0.0.1";
        errado.porta = destino.porta;
        errado.proxy = Via(Proxy::Tipo::Socks5, socks.porta, "contador", "errada");
        Socketout socket;
        const Resultado_Teste r = Testar_Conexao(errado, socket);
        QVERIFY(!r.sucesso);
        QCOMPARE(r.mensagem, Mensagem::Servidor_Nao_Responde_10 + QChar(13) + "o proxy recusou o usuário ou a senha");
        QVERIFY(r.passos.back().startsWith(QStringLiteral("Falhou após ")));
    }

    // zelta-transmitir follows the user's settings; --proxy wins and may carry the password.
    void ferramenta_pelos_ajustes_e_pela_linha_de_comando()
    {
        Servidor_Local s;
        Proxy_Local socks;
        Proxy_Local::Socks5(socks, "contador", Senha);
        Gerar_Arquivo(Declaracao_Padrao("F.MOV"));
        {
            QSettings ajustes(QStringLiteral("zeltanet"), QStringLiteral("zeltanet"));
            Ajustes_Conexao a;
            a.servidor = "127.0.0.1";
            a.porta = s.porta;
            a.proxy = Via(Proxy::Tipo::Socks5, socks.porta, "contador", Senha);
            Gravar_Ajustes_Conexao(ajustes, a);
        }
        const Ao_Sair restaurar([] {
            QSettings ajustes(QStringLiteral("zeltanet"), QStringLiteral("zeltanet"));
            Gravar_Ajustes_Conexao(ajustes, Ajustes_Conexao_Padrao());
        });
        auto rodar = [](QStringList argumentos) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(qEnvironmentVariable("ZELTA_BUILD_DIR") + "/tools/transmitir/zelta-transmitir", argumentos << "--sim" << "F.MOV");
            p.waitForFinished(120000);
            return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAll()));
        };
        QFile::remove(Registro_Comunicacao::Caminho_Padrao());

        // The saved settings have the user but never the password: the proxy refuses.
        auto [status, saida] = rodar({});
        QCOMPARE(status, 1);
        QVERIFY2(saida.contains("o proxy recusou o usuário ou a senha"), qPrintable(saida));
        std::tie(status, saida) = rodar({"--proxy", QStringLiteral("socks5://contador:%1@127.0.0.1:%2").arg(Senha).arg(socks.porta)});
        QVERIFY2(status == 0, qPrintable(saida));
        std::tie(status, saida) = rodar({"--proxy", "socks5://127.0.0.1"});
        QCOMPARE(status, 2);

        const QString log = Registro_Comunicacao(Registro_Comunicacao::Caminho_Padrao()).Ler();
        QVERIFY2(log.contains(QStringLiteral("SOCKS5 127.0.0.1:%1 (usuário contador)").arg(socks.porta)), qPrintable(log));
        QVERIFY(log.contains("=== Entrega de F.MOV"));
        QVERIFY(log.contains("Aceito, código "));
        QVERIFY(!log.contains(QLatin1String(Senha)));
    }

    void ajustes_por_usuario_sem_a_senha()
    {
        const QString arquivo = pasta_.filePath("ajustes.ini");
        {
            QSettings s(arquivo, QSettings::IniFormat);
            QCOMPARE(Ler_Ajustes_Conexao(s).servidor, Ajustes_Conexao_Padrao().servidor);
            QCOMPARE(Ler_Ajustes_Conexao(s).porta, uint16_t(2500));
            QVERIFY(!Ler_Ajustes_Conexao(s).proxy.Ativo());
            Ajustes_Conexao a;
            a.servidor = "recepcao.exemplo.invalid";
            a.porta = 2600;
            a.proxy = Via(Proxy::Tipo::Http, 3128, "contador", Senha);
            Gravar_Ajustes_Conexao(s, a);
        }
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains(Senha));
        QSettings s(arquivo, QSettings::IniFormat);
        const Ajustes_Conexao lido = Ler_Ajustes_Conexao(s);
        QCOMPARE(lido.servidor, std::string("recepcao.exemplo.invalid"));
        QCOMPARE(lido.porta, uint16_t(2600));
        QCOMPARE(lido.proxy.tipo, Proxy::Tipo::Http);
        QCOMPARE(lido.proxy.usuario, std::string("contador"));
        QVERIFY(lido.proxy.senha.empty());

        // Back to the defaults: nothing of the host and port is kept.
        Gravar_Ajustes_Conexao(s, Ajustes_Conexao_Padrao());
        QVERIFY(!s.contains("Conexao/Servidor") && !s.contains("Conexao/Porta") && !s.contains("Conexao/Proxy"));
        QVERIFY(!Ler_Ajustes_Conexao(s).proxy.Ativo());

        QString erro;
        const auto url = Ler_Url_Proxy("socks5://conta%40escritorio:p%3Ass@proxy.local:1080", erro);
        QVERIFY(url && erro.isEmpty());
        QCOMPARE(url->usuario, std::string("conta@escritorio"));
        QCOMPARE(url->senha, std::string("p:ss"));
        QCOMPARE(url->porta, uint16_t(1080));
        for (const char *ruim : {"ftp://proxy:21", "http://proxy", "socks5://:1080", "proxy:3128", "http://proxy:3128/caminho"})
            QVERIFY2(!Ler_Url_Proxy(ruim, erro) && erro.startsWith("Proxy inválido"), ruim);
        QVERIFY(!Ler_Url_Proxy("nenhum", erro)->Ativo());
    }

    void registro_limitado_e_legivel()
    {
        const QString caminho = pasta_.filePath("limitado/comunicacao.log");
        Registro_Comunicacao r(caminho, 2000);
        for (int i = 0; i < 300; ++i)
            r.Anotar(QStringLiteral("linha %1").arg(i));
        QVERIFY(QFileInfo(caminho).size() <= 2000);
        QVERIFY(QFileInfo(caminho + ".1").size() <= 2000);
        const QString tudo = r.Ler();
        QVERIFY(tudo.endsWith("linha 299\n"));
        QVERIFY(!tudo.contains("linha 0\n"));  // the oldest went with the rotation
        QCOMPARE(Escapar_Controle(std::string("9\r\n\x01\x7f\xe7", 6)), QStringLiteral("9<0D><0A><01><7F>ç"));
    }
};

QTEST_GUILESS_MAIN(TstProxy)
#include "tst_proxy.moc"
