/* banc-client-porte: the peer of bench/harlunectl-etat.sh. The least a client of the control
 * door can do: one POST of {"action":"etat"} to 127.0.0.1:<port>/action with the door's
 * bearer token and harlunectl's headers, the answer read to the close and written out.
 * Usage: banc-client-porte <port> <token> */

#define _GNU_SOURCE /* memmem */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        fputs("usage : banc-client-porte <port> <jeton>\n", stderr);
        return 2;
    }
    const char *corps = "{\"action\":\"etat\"}";
    char requete[1024];
    const int taille = snprintf(requete, sizeof requete,
                                "POST /action HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nAuthorization: Bearer %s\r\n"
                                "Content-Type: application/json\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n%s",
                                argv[1], argv[2], strlen(corps), corps);
    if (taille <= 0 || (size_t)taille >= sizeof requete)
        return 2;

    struct sockaddr_in adresse = {0};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons((unsigned short)atoi(argv[1]));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, (struct sockaddr *)&adresse, sizeof adresse) != 0)
        return 2;
    if (send(fd, requete, (size_t)taille, MSG_NOSIGNAL) != taille)
        return 2;

    char tampon[65536];
    size_t lu = 0;
    for (;;) {
        const ssize_t n = recv(fd, tampon + lu, sizeof tampon - lu, 0);
        if (n <= 0)
            break;
        lu += (size_t)n;
        if (lu == sizeof tampon)
            break;
    }
    close(fd);
    const char *debut = memmem(tampon, lu, "\r\n\r\n", 4);
    if (!debut)
        return 2;
    debut += 4;
    fwrite(debut, 1, lu - (size_t)(debut - tampon), stdout);
    fputc('\n', stdout);
    return 0;
}
